#pragma once
// The site document as the sides see it: the working copy a run reads, and notes of
// what the user changed, so that the question before another site or closing knows
// there is something to save.
namespace shell {

class SiteEdits {
 public:
  virtual ~SiteEdits() = default;
  // Writes the sheet to the working copy the model reads ("korvelpdata.tmp" in the
  // working directory), no question; throws with the message when it cannot be written.
  virtual bool SaveWorkingCopyForRun() = 0;
  // The working copy of a run from a load tab: the list as that run set its period and
  // deposition, without reading the sheet over them.
  virtual bool SaveWorkingCopyForLoadRun() = 0;
  // Changed parameters or observations, and that calibrated values exist.
  virtual void NoteParamsChanged() = 0;
  virtual void NoteObsChanged() = 0;
  virtual void NoteCalibrated() = 0;
};

}  // namespace shell
