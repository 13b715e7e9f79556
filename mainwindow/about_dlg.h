#pragma once
// CAboutDlg: the About box (template 100): the application's version and the device's identity text.

#include "framework/dialog.h"
#include "resources/templates/about_ids.h"

class CAboutDlg : public CDialogEx {
  public:
    explicit CAboutDlg(CWnd* parent = nullptr) : CDialogEx(IDD_ABOUTBOX, parent) {}

  protected:
    bool OnInitDialog() override;
};
