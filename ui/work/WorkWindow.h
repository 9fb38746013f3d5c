#pragma once

#include "logic/work/PanelView.h"
#include "logic/work/WorkPage.h"
#include "platform/Dialogs.h"
#include "platform/HttpFetch.h"
#include "service/Catalogue.h"
#include "service/Session.h"
#include "ui/work/WorkTray.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace torvane::widgets {
class HyperLinkLabel;
}
namespace torvane::platform {
class QtEventPump;
class QtTimer;
} // namespace torvane::platform

namespace torvane::logic::work {
class WorkCycle;
}

namespace torvane::ui::work {

class TabStrip;

// What the work window is given: the maker of the work cycle's fetches (each
// with its time-out; the program's keep the window painted while they wait)
// and the desktop its icon finds.
struct WorkWindowServices {
    platform::FetchFactory makeFetch;
    WorkTray::Desktop desktop;
};

// `MyGongzuo`, the work window: the tab strip over the work page and the
// panel pages, the bottom bar with the version and the site link, and the
// notification-area icon (WorkTray). It shows what its logic decides (the work cycle,
// the close request, the panel tabs) and forwards its events to it.
class WorkWindow final : public QWidget, public logic::work::WorkPage, public logic::work::PanelView {
    Q_OBJECT
public:
    // session and catalogue must outlive the window; siteUrl is the official
    // site's address; services as above; endProgram ends the program at once
    // (after a confirmed close). The window loads at once: sized, centred, icon in the
    // notification area, account and version shown. It is not shown yet.
    WorkWindow(const service::Session& session, const service::Catalogue& catalogue, QString siteUrl,
               platform::Dialogs& dialogs, WorkWindowServices services, std::function<void()> endProgram,
               QWidget* parent = nullptr);
    ~WorkWindow() override;

    // Takes the embedded browser's view into the window as `WebInternet`:
    // out of sight at Left 20000, Top 840, 12195 x 7215 twips, above the tab pages.
    void attachBrowser(QWidget* view);

    // Called on every click on a tab of `tbsOptions` (a repeated click on the
    // selected tab included) and on every other change of the selection, once
    // the selection has changed.
    void setOnTabClicked(std::function<void()> onTabClicked);

    // PanelView
    int selectedTab() const override;
    void placePage(int page, int leftTwips) override;
    void enablePage(int page) override;

    // WorkPage
    void setPBarText(const QString& text) override;
    void setProgressMaximum(int maximum) override;
    int progressValue() const override;
    void setProgressValue(int value) override;
    bool isProgressEnabled() const override;
    void setProgressEnabled(bool enabled) override;
    void setZhuangtaiCaption(const QString& caption) override;
    void setZhuangtaiColour(logic::work::Rgb colour) override;
    void setStartBtnEnabled(bool enabled) override;
    void setStopBtnEnabled(bool enabled) override;

    // The icon in the notification area, and what it does with the window.
    WorkTray& tray() const { return *m_tray; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createWorkPage(QWidget* page);
    void createBottomBar();
    void load();
    void tabClicked();
    void keepFocusShown();

    const service::Session& m_session;
    QString m_siteUrl;
    platform::Dialogs& m_dialogs;
    WorkWindowServices m_services;
    std::function<void()> m_endProgram;
    std::function<void()> m_onTabClicked;

    TabStrip* m_tbsOptions = nullptr;
    QPointer<QWidget> m_browserView;
    std::array<QWidget*, 4> m_picOptions{};
    QProgressBar* m_ProgressBar = nullptr;
    QLineEdit* m_PBar = nullptr;
    QPushButton* m_StartBtn = nullptr;
    QPushButton* m_StopBtn = nullptr;
    QLabel* m_HSeoname = nullptr;
    QLabel* m_Zhuangtai = nullptr;
    QLabel* m_Dangqiangbanben = nullptr;
    widgets::HyperLinkLabel* m_HyperLink11 = nullptr;
    WorkTray* m_tray = nullptr;

    std::unique_ptr<platform::QtTimer> m_WorkTimer;
    std::unique_ptr<platform::QtTimer> m_ProTimer;
    std::unique_ptr<platform::QtTimer> m_TijiaoTimer;
    std::unique_ptr<platform::HttpFetch> m_WorkInets;
    std::unique_ptr<platform::HttpFetch> m_WorkInet;
    std::unique_ptr<platform::QtEventPump> m_events;
    std::unique_ptr<logic::work::WorkCycle> m_cycle;
};

} // namespace torvane::ui::work
