// A new data set put into its directory in one step, as the output writer
// puts one file in place: its files are made whole in a staging directory
// of their own beside the directory, then the staging directory is renamed
// to the directory when that is new, or its files are moved in with
// INDIV2.DAT last when the directory is there (until INDIV2.DAT is in, it
// holds no data set). Every temporary is held against the ending signals.
//
//   StagedDataSet staged(files, directory);
//   Status status = staged.prepare();      (nothing written on failure)
//   ... read what the data set is made from, report ...
//   if (status.ok()) status = staged.commit(contents);   (on failure the
//                                          directory is as it was)
//
// One commit, one abandon: a commit that fails abandons what it did, and a
// staged data set not committed is abandoned when it goes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "io/data_set_names.h"
#include "platform/platform.h"

namespace kinrow {

class StagedDataSet {
 public:
  // The files of a staged data set, in the order they go into a directory
  // that is there: INDIV2.DAT last.
  static constexpr std::array<std::string_view, 4> Files{NamesFileName, MarriagesFileName, RinListFileName,
                                                         IndividualsFileName};
  using Contents = std::array<std::string_view, Files.size()>;  // in the order of Files

  StagedDataSet(FileSystem& files, std::string directory);
  ~StagedDataSet();
  StagedDataSet(const StagedDataSet&) = delete;
  StagedDataSet& operator=(const StagedDataSet&) = delete;

  // Takes the directory for this run (its lock, when it is there), settles
  // what a staged data set cut short by a power cut or SIGKILL left there
  // (note() says what was done), and refuses a directory that holds a data
  // set already or any other file of the staged set's names.
  Status prepare();
  // What prepare settled, in a sentence; empty when nothing.
  const std::string& note() const { return note_; }

  // Writes `contents` as the files and puts them in place.
  Status commit(const Contents& contents);
  // The staging directory goes, and whatever of it was moved in already:
  // the directory holds what it held before.
  void abandon();

  // After a commit into a directory that was there: the index of the data
  // that was there before, which names RINs of another data set, was
  // removed before any new file came in (a commit that cannot remove it
  // fails). Its name when there was one.
  const std::string& removedIndex() const { return removedIndex_; }

 private:
  Status stage(const Contents& contents);
  Status moveIn();

  FileSystem& files_;
  std::string directory_;
  std::string shown_;  // the directory's name as messages show it
  bool existed_ = false;
  std::unique_ptr<DirectoryLock> lock_;
  std::string note_;
  std::string staging_;       // made, not yet gone
  bool marked_ = false;       // the marker is in the directory
  std::size_t movedIn_ = 0;   // files of Files moved into the directory
  bool committed_ = false;
  std::string removedIndex_;
};

}  // namespace kinrow
