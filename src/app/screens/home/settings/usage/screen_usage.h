#pragma once

#include "models/model_clip_statistics.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <utility>

class ThemeProvider;
class ClipBoardProvider;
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

    // `clips` are the session's lists, emptied at once when the user removes all clips.
    ScreenUsage(ClipBoardProvider &clips, ThemeProvider &theme, QWidget *parent = nullptr);

    bool isBusy() const { return m_isBusy; }
    // No figures could be loaded: the screen says so and offers "Retry" instead of showing
    // zeros that would read as an empty account.
    bool loadFailed() const { return m_loadFailed; }
    QPushButton *retryButton() const { return m_retry; }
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
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QPointer<ClipBoardProvider> m_clips;
    void setBusy(bool busy);
    void showBody();
    // Three counters side by side where they fit, one under the other where they do not.
    void arrangeCounters();
    // Shows the state: counters and legend rows.
    void refresh();
    PlatformFigures *platform(const QString &key);

    bool m_isBusy = false;
    bool m_loadFailed = false;
    // Figures have arrived at least once; a later failed load keeps them.
    bool m_loaded = false;
    ModelClipStatistics m_statistics;
    QList<std::pair<QString, PlatformFigures>> m_platformTable;
    QList<LegendRow> m_legend;

    QStackedLayout *m_stack = nullptr;
    LoadingSpinner *m_spinner = nullptr;
    QList<WidgetUsageButton *> m_counters;
    class QGridLayout *m_counterGrid = nullptr;
    int m_counterColumns = 0;
    QWidget *m_failure = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_legendPanel = nullptr;
    QVBoxLayout *m_legendLayout = nullptr;
    QList<WidgetPrecentageIndicator *> m_indicators;
    QPushButton *m_delete = nullptr;
    QPointer<RemovalConfirmation> m_confirmation;
};
