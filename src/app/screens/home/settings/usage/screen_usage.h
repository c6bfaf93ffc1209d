#pragma once

#include "models/model_clip_statistics.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <utility>

class LoadingSpinner;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class RemovalConfirmation;
class WidgetPrecentageIndicator;
class WidgetUsageButton;

// "Usage": how many clips, favourites and locked clips the account holds, the share of each
// platform, and the removal of every clip of the account.
class ScreenUsage : public QWidget {
    Q_OBJECT
  public:
    // One platform of the table; the keys are the service's names.
    struct PlatformFigures {
        double precentage = 0.0;
        double clipcount = 0.0;
    };
    // One legend row: the platform key and its share as a fraction of 1.
    struct LegendRow {
        QString OS;
        double percentage = 0.0;
    };

    explicit ScreenUsage(QWidget *parent = nullptr);

    bool isBusy() const { return m_isBusy; }
    const ModelClipStatistics &statistics() const { return m_statistics; }
    const QList<std::pair<QString, PlatformFigures>> &platformTable() const {
        return m_platformTable;
    }
    const QList<LegendRow> &legend() const { return m_legend; }
    // The counters as shown: clips, favourites, locked.
    QList<WidgetUsageButton *> counters() const { return m_counters; }
    QList<WidgetPrecentageIndicator *> indicators() const { return m_indicators; }
    QPushButton *deleteButton() const { return m_delete; }

    // Loads the figures; false only after a fault.
    QCoro::Task<bool> callGetStatistipAPI();
    void mapDataForPieChart();
    void mapDataForLegendChart();
    void resetPercentageWidgetData();
    // "Delete": opens the confirmation; its "Yes" runs removeAllClips.
    void openRemovalConfirmation();
    QCoro::Task<> removeAllClips();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void setBusy(bool busy);
    // Shows the state: counters and legend rows.
    void refresh();
    PlatformFigures *platform(const QString &key);

    bool m_isBusy = false;
    ModelClipStatistics m_statistics;
    QList<std::pair<QString, PlatformFigures>> m_platformTable;
    QList<LegendRow> m_legend;

    QStackedLayout *m_stack = nullptr;
    LoadingSpinner *m_spinner = nullptr;
    QList<WidgetUsageButton *> m_counters;
    QWidget *m_legendPanel = nullptr;
    QVBoxLayout *m_legendLayout = nullptr;
    QList<WidgetPrecentageIndicator *> m_indicators;
    QPushButton *m_delete = nullptr;
    QPointer<RemovalConfirmation> m_confirmation;
};
