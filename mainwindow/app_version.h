#pragma once
// The application's version text: shown in the About box and kept in the main window's hidden label.

inline constexpr char kAppVersionText[] = "20_02_210831V1";
