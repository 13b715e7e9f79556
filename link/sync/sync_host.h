#pragma once
// What the read-all and upload logic needs from its owner (the main dialog, or a test harness).
// Everything here is called on the UI thread.

#include <cstdint>

class ISyncHost {
  public:
    virtual ~ISyncHost() = default;
    // USB device open, or the TCP client connected (a lost network still counts as up).
    virtual bool IsLinkUp() = 0;
    virtual void SetTimer(unsigned id, unsigned ms) = 0;
    virtual void KillTimer(unsigned id) = 0;
    // Runs the progress dialog modally; returns once it has closed. Timers and messages go on.
    virtual void RunProgressDialog() = 0;
    // "Import failed" (string 143), OK button.
    virtual void ShowImportFailed() = 0;
    // A preset save that never reached the device ("Save failed!"), OK button.
    virtual void ShowPresetSaveFailed() = 0;
    // A firmware transfer ended because the device stopped asking for blocks, OK button.
    virtual void ShowFirmwareStalled() = 0;
    // Overlay mask of the response view, carried in image B.
    virtual std::uint16_t OverlayMask() = 0;
    // Whether the device is in step may have changed (a read-all ended, gave up or began, the upload
    // started or stopped): the status shows it now, not at its next tick.
    virtual void SyncStepChanged() {}
};
