#pragma once

namespace torvane::logic::work {

// The parts of the work window that the panel tabs move: the tab strip
// `tbsOptions` (tabs 1 to 4) and the tab pages `picOptions` (0 to 3; page i
// belongs to tab i + 1).
class PanelView {
public:
    virtual ~PanelView() = default;

    // The index (1 to 4) of the tab selected now, read afresh on every call.
    virtual int selectedTab() const = 0;
    // Places page at Left leftTwips (210 shows it, -20000 puts it out of sight).
    virtual void placePage(int page, int leftTwips) = 0;
    virtual void enablePage(int page) = 0;
};

} // namespace torvane::logic::work
