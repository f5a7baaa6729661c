// The help files the modules open with F1 or their Help button: HTML pages shown in a
// window of their own, one per module window, closed with it.
#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Types.h"

namespace plat {

inline constexpr const char* kHelpTitleSuffix = " Help";

class HelpViewers {
  public:
    explicit HelpViewers(Files& files) : files_(files) {}
    ~HelpViewers();
    // Shows the file in the window's viewer, titled "<title> Help"; false when the file
    // cannot be read.
    bool Open(HWND hwnd, std::string_view helpFile, std::string_view title);
    void Close(HWND hwnd);
    QWidget* ViewerOf(HWND hwnd) const;

  private:
    Files& files_;
    std::map<HWND, std::unique_ptr<QWidget>> viewers_;
};

}  // namespace plat
