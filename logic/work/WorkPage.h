#pragma once

#include <QString>

namespace torvane::logic::work {

// A colour as red, green and blue, each 0 to 255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The controls of the work page that the work cycle drives. Setting a
// property never fails.
class WorkPage {
public:
    virtual ~WorkPage() = default;

    // `PBar`, the status line.
    virtual void setPBarText(const QString& text) = 0;

    // `ProgressBar`: its maximum, its value (0 up to the maximum) and whether
    // it is enabled.
    virtual void setProgressMaximum(int maximum) = 0;
    virtual int progressValue() const = 0;
    virtual void setProgressValue(int value) = 0;
    virtual bool isProgressEnabled() const = 0;
    virtual void setProgressEnabled(bool enabled) = 0;

    // `Zhuangtai`, the account state: its caption and its text colour.
    virtual void setZhuangtaiCaption(const QString& caption) = 0;
    virtual void setZhuangtaiColour(Rgb colour) = 0;

    // `StartBtn` and `StopBtn`.
    virtual void setStartBtnEnabled(bool enabled) = 0;
    virtual void setStopBtnEnabled(bool enabled) = 0;
};

} // namespace torvane::logic::work
