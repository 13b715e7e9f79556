#pragma once
// The setup store as the link side last left it, held while the console is linked to a device it is
// not in step with. An edit made then is never sent (the upload runs only in step) and would be
// overwritten by the device's image, so the window refuses it: the store goes back to the baseline.
//
// What counts as setup is what the parameter images A, B and C carry, encoded as the upload encodes
// them; the response view's overlay mask rides in image B but is the view's, so it never counts. The
// store is put back whole as last accepted, also what no image carries but travels with the values
// (the gains that bypasses and mutes kept, the previous delay steps, the four-channel link). No widget
// and no process-wide image buffer is touched: the comparison encodes into buffers of its own.

#include <cstdint>
#include <memory>

class CSetupBaseline {
  public:
    CSetupBaseline();
    ~CSetupBaseline();
    CSetupBaseline(const CSetupBaseline&) = delete;
    CSetupBaseline& operator=(const CSetupBaseline&) = delete;

    // The store as it is now becomes the baseline.
    void Take();
    // The store encodes otherwise than the baseline.
    bool StoreDiffers() const;
    // When the store encodes otherwise than the baseline, puts it back as last accepted and returns
    // true. Otherwise the store's values that no image carries are accepted as they are and false is
    // returned: a change of them alone reaches no device.
    bool RefuseChange();

  private:
    struct Images;
    struct Values;
    std::unique_ptr<Images> m_images;
    std::unique_ptr<Values> m_values;
};
