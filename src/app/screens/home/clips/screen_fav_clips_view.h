#pragma once

#include "screens/home/clips/clip_list_page.h"

// The favourite clips of the user, ten at a time.
class ScreenFavClipsView : public ClipListPage {
    Q_OBJECT
  public:
    explicit ScreenFavClipsView(UserSession &session, QWidget *parent = nullptr);

    QCoro::Task<> callGetFavClipsAPI() { return fetchPage(); }

  protected:
    QCoro::Task<APIDataResponse> callService(int page, QString text) override;
    QString operationName() const override { return QStringLiteral("callGetFavClipsAPI"); }
    void clearForSearch() override;
};
