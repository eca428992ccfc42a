// The one way a finished output is put in place. Every finished file KINROW
// writes (the index, the chart commands' files, each file of an import's
// staged data set, the GEDCOM file of an export, the PDF of render) goes
// through an OutputWriter, and so do the dialogue's chart files
// (FileTable::createText), put in place however the chart ends.
//
//   OutputWriter out(files, name, RunInputs{input names...});
//   Status status = out.open();       (on failure status.reason() says why;
//                                      nothing was touched)
//   if (status.ok()) status = out.write(bytes) ...   (or out.text() / out.records())
//   if (status.ok()) status = out.commit();   (on failure the old file is as
//                                              it was)
//
// The commit is one chain, close -> sync -> put in place, with one clean-up
// (abandon) whichever step fails.
//
// The name is taken exactly as given: the directories are found as every
// name of the program is (separators, "~", an existing directory in any
// case), the file itself is the one of that very name, never a file that
// differs from it in case. What is found there decides the way:
//   - nothing: a new file, written as a temporary beside it and renamed;
//   - a regular file: replaced as cp and cc -o replace one: a temporary of
//     its own in the same directory, synced, given the old file's mode,
//     renamed over it, the directory synced. Until the commit the old file
//     is untouched, and an output that is dropped leaves it so;
//   - a symbolic link: followed, and its target replaced; the link stays;
//   - a FIFO or a character device (/dev/stdout, a pipe): written into, in
//     order (and only as text);
//   - a directory or anything else: refused.
// An output that is one of the run's inputs (the same file by device and
// inode, whatever the spelling) is refused; so is, for the outputs that ask
// for it, the name of a PAF data file.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace kinrow {

// The files a run reads, by their names as the file system takes them
// (matched as inputs are). A name that names no file is no input.
class RunInputs {
 public:
  RunInputs() = default;
  RunInputs(std::initializer_list<std::string> names) : names_(names) {}
  void add(std::string name) { names_.push_back(std::move(name)); }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

struct OutputOptions {
  OutputForm form = OutputForm::Text;
  // An export or a render never writes a file named INDIV2.DAT, MARR2.DAT
  // or NAME2.DAT (in any case), a data set's or not.
  bool refusePafNames = false;
  // The output is a file the program reads too (the index): one that is
  // there under the name in another case is the one replaced, as it is the
  // one the program reads.
  bool matchExistingCase = false;
  // A chart file never takes the place of a file of a data set or of an
  // index (dataSetFileNames(), in any case), of this data set or another,
  // by its name or the name a link leads to where it is opened.
  bool refuseDataSetFiles = false;
};

// Whether the last component of `name` is that of a data set's file or of
// an index (dataSetFileNames()), in any case.
bool isDataSetFileName(std::string_view name);

// Whether the last component of `name` is that of a PAF data file, in any
// case.
bool isPafDataFileName(std::string_view name);

// Whether the file `name` stands for (matched as every name is, links
// followed) is one of `inputs`. For a file written under its own name as
// it goes, as the dialogue's chart files are.
bool isRunInput(FileSystem& files, const std::string& name, const RunInputs& inputs);

class OutputWriter {
 public:
  OutputWriter(FileSystem& files, std::string name, RunInputs inputs = {}, OutputOptions options = {});
  ~OutputWriter();
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // Names the temporary from `stem`: "kinrow" gives kinrow.<unique>.tmp
  // beside the place (kinrow.tmp on a file system of one run at a time).
  // Without it the temporary's name is a hidden one made from the place's.
  void nameTemporaryFrom(std::string stem) { temporaryStem_ = std::move(stem); }

  // Looks at the place and starts the output. A failure when the name is
  // refused or nothing can be written there; the place is as it was.
  Status open();
  // The file being written, in the form asked for; the writer closes it at
  // the commit (or drops it with the output). Only after an open that
  // succeeded.
  TextFile& text();
  RecordFile& records();
  // Writes to the text; a failure once a write failed.
  Status write(std::string_view bytes);
  // Closes the file, so every write has reached it; a failure when one did
  // not (the output is still to be dropped or put in place).
  Status close();
  // Closes the file (when close() was not called), syncs it and puts it in
  // place. When any step fails the temporary is gone and the place holds
  // what it held before.
  Status commit();
  // Drops the output: the temporary goes, the place stays as it was.
  void abandon();

  // The last step that failed, kept for the writer's own sinks (a text
  // file over it): its reason in plain words ("it is one of the files this
  // run reads", "No space left on device") and its kind (a refusal is
  // Other).
  const std::string& problem() const { return last_.reason(); }
  IoStatus failureStatus() const { return last_.kind(); }
  const std::string& name() const { return name_; }
  // Whether the output is written into the place itself (a FIFO or a
  // device) rather than put in place at the commit.
  bool writesInPlace() const { return place_.kind == PlaceKind::Stream; }
  bool isOpen() const { return output_ != nullptr; }

 private:
  Status fail(Status status);

  FileSystem& files_;
  std::string name_;
  RunInputs inputs_;
  OutputOptions options_;
  std::string temporaryStem_;
  OutputPlace place_;
  std::unique_ptr<OutputFile> output_;
  std::unique_ptr<TextFile> text_;
  std::unique_ptr<RecordFile> records_;
  bool closed_ = false;
  bool broken_ = false;  // the close found a write that did not reach the file
  Status last_;
};

}  // namespace kinrow
