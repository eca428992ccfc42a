// The console for tests: the same screen model as the terminal, keys from a
// script. When the script runs out the keyboard reports the end of input.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "terminal/screen_model.h"
#include "terminal/screen_transcript.h"

namespace kinrow::test {

class VirtualConsole : public Console {
 public:
  void clear() override { model_.clear(); }
  void moveCursor(int row, int column) override { model_.moveCursor(row, column); }
  void setColour(int foreground, int background) override { model_.setColour(foreground, background); }
  void write(std::string_view bytes) override {
    if (keepTranscript_) transcript_.append(bytes);
    model_.write(bytes);
  }
  void lineEnd() override { model_.lineEnd(); }
  int row() const override { return model_.row(); }
  int column() const override { return model_.column(); }
  std::optional<Key> takeKey() override {
    if (plainTranscript_ != nullptr) plainTranscript_->keyWait(model_);
    if (keepSnapshots_) snapshots_.push_back(model_.dump());
    if (keys_.empty()) {
      waitedAtEnd_ = true;
      return std::nullopt;
    }
    Key key = keys_.front();
    keys_.pop_front();
    ++keysTaken_;
    return key;
  }

  // Every byte of `text` becomes one key; "\r" is Enter.
  void type(std::string_view text) {
    for (char c : text) keys_.push_back(Key(1, c));
  }
  void press(const Key& key) { keys_.push_back(key); }
  // A function or cursor key: character 0 then the scan code.
  void pressExtended(char scanCode) { keys_.push_back(Key{'\0', scanCode}); }

  const ScreenModel& screen() const { return model_; }
  // Row r from column c on, trailing blanks removed.
  std::string textAt(int r, int c) const {
    std::string text = model_.rowText(r).substr(static_cast<std::size_t>(c - 1));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  int colourAt(int r, int c) const { return model_.cell(r, c).foreground; }
  std::string dump() const { return model_.dump(); }
  std::size_t keysLeft() const { return keys_.size(); }
  int keysTaken() const { return keysTaken_; }
  // Whether the program asked for a key after the script had run out.
  bool waitedAtEnd() const { return waitedAtEnd_; }

  // When on, the screen is kept as text each time a key is asked for.
  void keepSnapshots(bool on) { keepSnapshots_ = on; }
  const std::vector<std::string>& snapshots() const { return snapshots_; }

  // When on, every text written is kept, in order, for output that a later
  // write covers up again (a banner shown while a step runs).
  void keepTranscript(bool on) { keepTranscript_ = on; }
  const std::string& transcript() const { return transcript_; }

  // When given, the screen is also written as the plain-text transcript
  // that standard output gets when it is no terminal; its finish is left to
  // the test.
  void keepPlainTranscript(ScreenTranscript& transcript) {
    plainTranscript_ = &transcript;
    model_.setDepartures(&transcript);
  }

 private:
  ScreenModel model_;
  std::deque<Key> keys_;
  int keysTaken_ = 0;
  bool waitedAtEnd_ = false;
  bool keepSnapshots_ = false;
  std::vector<std::string> snapshots_;
  bool keepTranscript_ = false;
  std::string transcript_;
  ScreenTranscript* plainTranscript_ = nullptr;
};

}  // namespace kinrow::test
