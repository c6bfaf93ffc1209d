#pragma once

#include "screens/home/clips/clip_list_page.h"

// All clips of the user, ten at a time, newest as the service orders them.
class ScreenAllClipsView : public ClipListPage {
    Q_OBJECT
  public:
    explicit ScreenAllClipsView(UserSession &session, QWidget *parent = nullptr);

    QCoro::Task<> callGetClipsAPI() { return fetchPage(); }

  protected:
    QCoro::Task<APIDataResponse> callService(int page, QString text) override;
    QString operationName() const override { return QStringLiteral("callGetClipsAPI"); }
    void onRefreshPressed() override;
    void onStarted() override;
    void clearForSearch() override;
};
