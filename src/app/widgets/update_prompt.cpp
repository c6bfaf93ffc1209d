#include "widgets/update_prompt.h"

#include "core/assets.h"
#include "core/build_settings.h"
#include "core/logging.h"
#include "core/task_helpers.h"
#include "models/json_read_error.h"
#include "services/exception_sending_service.h"
#include "services/update_service.h"
#include "utils/styles.h"
#include "utils/url_launcher.h"
#include "widgets/prompt_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// Compared exactly, including case; any other or missing type is treated as a patch.
const QString criticalType = QStringLiteral("Critical");
// The seconds are appended without padding, so 30 reads "0:30" and 9 reads "0:9". The fixed "0:"
// only suits a countdown that starts below 60.
const QString countdownPrefix =
    QStringLiteral("Critical update available! Download link will open within: 0:");

QPixmap image(const QString &name) {
    return Assets::pixmap(QStringLiteral("assets/images/%1.png").arg(name));
}

// Release notes come from the network: they are shown, never followed. Nothing they name (an
// image, a style sheet, a page) is loaded, from the network or from this disk, and links do
// nothing. The document is where loading happens (a browser's own loader would still fall back
// to reading local files), so it is the document that refuses.
class InertDocument : public QTextDocument {
  public:
    using QTextDocument::QTextDocument;

  protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

class ReleaseNotesView : public QTextBrowser {
  public:
    explicit ReleaseNotesView(QWidget *parent) : QTextBrowser(parent) {
        // Swapped in before any HTML is set, so the notes are parsed by the document that refuses
        // to load. The view is its parent and deletes it.
        setDocument(new InertDocument(this));
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
        setUndoRedoEnabled(false);
    }
};

// The calm picture on the right: a group of rounds at the top, a large round with the update
// picture over it at the bottom.
class UpdateArt : public QWidget {
  public:
    explicit UpdateArt(QWidget *parent)
        : QWidget(parent), m_group(image(QStringLiteral("update_round_group"))),
          m_round(image(QStringLiteral("update_round"))),
          m_picture(image(QStringLiteral("update_image"))) {
        // Clicks on the picture go to the prompt beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    // Everything is anchored to the right edge, and an image that failed to load is simply left
    // out. In an area of 400 by 500 the group is 180 wide, the round is min(380, 360) = 360 wide,
    // and the picture centred on it about 266. The height limit keeps a square round within 72% of
    // the area.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area = rect();
        if (!m_group.isNull()) {
            const QSizeF size = scaledTo(m_group, area.width() * 0.45);
            painter.drawPixmap(QRectF(QPointF(area.right() - size.width(), area.top()), size),
                               m_group, m_group.rect());
        }
        if (!m_round.isNull()) {
            const qreal side = qMin(area.width() * 0.95, area.height() * 0.72);
            const QSizeF size = scaledTo(m_round, side);
            const QRectF round(QPointF(area.right() - size.width(), area.bottom() - size.height()),
                               size);
            painter.drawPixmap(round, m_round, m_round.rect());
            if (!m_picture.isNull()) {
                const QSizeF inner = scaledTo(m_picture, round.width() * 0.74);
                painter.drawPixmap(
                    QRectF(round.center() - QPointF(inner.width(), inner.height()) / 2, inner),
                    m_picture, m_picture.rect());
            }
        }
    }

  private:
    // Keeps the aspect ratio: a 100 by 50 pixmap at width 60 becomes 60 by 30. The lower bound of
    // 1 avoids dividing by zero.
    static QSizeF scaledTo(const QPixmap &pixmap, qreal width) {
        return {width, width * pixmap.height() / qMax(1, pixmap.width())};
    }

    QPixmap m_group, m_round, m_picture;
};

QLabel *textLine(const QString &text, QFont font, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(Styles::getSettingTextColor().name()));
    return label;
}
} // namespace

UpdatePrompt::UpdatePrompt(const RVUpdate &update, int windowWidth, QWidget *parent)
    : DialogFrame(0, parent), m_critical(update.updateType == criticalType),
      m_openedWindowWidth(windowWidth) {
    setObjectName(QStringLiteral("updatePrompt"));
    const QColor textColor = Styles::getSettingTextColor();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(28, 24, 20, 20);
    layout->setSpacing(16);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    layout->addLayout(column, 3);
    layout->addWidget(new UpdateArt(this), 2);

    auto *logo = new QLabel(this);
    const QPixmap logoImage = image(QStringLiteral("rvTextLogo"));
    if (!logoImage.isNull()) {
        const int logoWidth = qMax(1, windowWidth / 8);
        QPixmap scaled =
            logoImage.scaledToWidth(logoWidth * devicePixelRatioF(), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatioF());
        logo->setPixmap(scaled);
    }
    logo->setAccessibleName(QStringLiteral("Relavo"));
    column->addWidget(logo, 0, Qt::AlignLeft);
    column->addSpacing(18);

    auto *title = new ClampedTextLabel(2, this);
    title->setObjectName(QStringLiteral("updateTitle"));
    title->setFont(dialogFont(20, QFont::Bold));
    title->setText(m_critical ? QStringLiteral("New version of Relavo is available.")
                              : QStringLiteral("Patch update available."));
    column->addWidget(title);
    column->addSpacing(12);

    column->addWidget(textLine(QStringLiteral("New Version: ") + update.version.value_or(QString()),
                               dialogFont(14), this));
    column->addSpacing(4);
    column->addWidget(
        textLine(QStringLiteral("Released Date: ") + update.createdDate.value_or(QString()),
                 dialogFont(14), this));
    column->addSpacing(12);
    column->addWidget(textLine(QStringLiteral("Notes:"), dialogFont(14, QFont::Bold), this));
    column->addSpacing(4);

    auto *notes = new ReleaseNotesView(this);
    notes->setObjectName(QStringLiteral("releaseNotes"));
    notes->setFont(dialogFont(13));
    notes->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; color: %1; }")
                             .arg(textColor.name()));
    notes->viewport()->setAutoFillBackground(false);
    // Flush with "Notes:" above it.
    notes->document()->setDocumentMargin(0);
    notes->setHtml(update.releaseNote.value_or(QString()));
    column->addWidget(notes, 1);

    if (m_critical) {
        column->addSpacing(10);
        m_countdownLine = new ClampedTextLabel(2, this);
        m_countdownLine->setObjectName(QStringLiteral("countdownLine"));
        m_countdownLine->setFont(dialogFont(14, QFont::Bold));
        column->addWidget(m_countdownLine);
    }
    column->addSpacing(16);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto *updateButton =
        makeDialogButton(QStringLiteral("Update"), DialogButtonRole::Confirm, this);
    buttons->addWidget(updateButton);
    connect(updateButton, &QPushButton::clicked, this, &UpdatePrompt::onUpdate);
    if (m_critical) {
        auto *exit = makeDialogButton(QStringLiteral("Exit"), DialogButtonRole::Destructive, this);
        buttons->addWidget(exit);
        connect(exit, &QPushButton::clicked, this,
                [this] { Utils::callToDisplayConfirmExitMessage(this); });
    } else {
        auto *skip = makeDialogButton(QStringLiteral("Skip"), DialogButtonRole::Cancel, this);
        buttons->addWidget(skip);
        connect(skip, &QPushButton::clicked, this, [this] {
            if (Navigator *navigator = Navigator::of(this)) navigator->pop();
        });
    }
    buttons->addStretch();
    column->addLayout(buttons);
    setFocusProxy(updateButton);

    // The countdown runs for every update; only a critical one acts on it. It belongs to the
    // prompt, so a skipped prompt takes it along.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &UpdatePrompt::tick);
    pushCountdown(m_countdown);
    m_timer.start();
}

// The path is appended as is, so the configured address must not end in a slash.
QString UpdatePrompt::downloadPage() {
    return BuildSettings::current().websiteUrl + QStringLiteral("/Windows");
}

// The width follows the window width at opening: 1200 gives 900, and 800 gives 600. The height is
// read from the current top-level window, less 150. While the prompt has no parent it is its own
// window, so the height its content needs is used instead. Both are kept to at least 1 for small
// windows.
QSize UpdatePrompt::sizeHint() const {
    const int width =
        m_openedWindowWidth > 800 ? m_openedWindowWidth - 300 : m_openedWindowWidth - 200;
    const QWidget *top = window();
    const int height = top != this ? top->height() - 150 : heightForContentWidth(width);
    return {qMax(width, 1), qMax(height, 1)};
}

// The 30th tick brings the count to 0, which is when rebuild() may open the page. The tick after
// that stops the timer and pushes 0 once more, so the count never goes negative.
void UpdatePrompt::tick() {
    if (m_countdown < 1)
        m_timer.stop();
    else
        --m_countdown;
    pushCountdown(m_countdown);
}

void UpdatePrompt::pushCountdown(int value) {
    m_latest = value;
    rebuild();
}

// The flag is cleared before the launch because 0 is pushed a second time by the tick that stops
// the timer; without it the page would open twice.
void UpdatePrompt::rebuild() {
    if (m_countdownLine) m_countdownLine->setText(countdownPrefix + QString::number(m_latest));
    if (m_autoOpen && m_latest == 0 && m_critical) {
        m_autoOpen = false;
        startDetached(Utils::urlLauncher(downloadPage()), QStringLiteral("urlLauncher"));
    }
}

// The prompt stays open and the countdown line keeps running, but reaching 0 no longer opens the
// page. Each further click opens it again.
void UpdatePrompt::onUpdate() {
    m_autoOpen = false;
    startDetached(Utils::urlLauncher(downloadPage()), QStringLiteral("urlLauncher"));
}

QCoro::Task<> Utils::callToDisplayUpdate(Navigator *navigator, RVUpdate update) {
    if (!navigator) co_return;
    // One prompt at a time: the account pages check again when first shown, and the prompt of
    // an earlier check may still be open.
    for (int i = 0; i < navigator->depth(); ++i)
        if (qobject_cast<UpdatePrompt *>(navigator->routeAt(i))) co_return;
    navigator->push(new UpdatePrompt(update, navigator->window()->width()),
                    UpdatePrompt::routeOptions);
}

QCoro::Task<> Utils::callCheckUpdates(QPointer<QWidget> from) {
    try {
        const APIDataResponse response = co_await UpdateService::checkAppUpdates();
        if (!response.isSuccess()) co_return;
        if (!response.content || !response.content->is_object())
            throw JsonReadError("content", "object");
        // The pages that asked may have gone meanwhile: then nobody is shown the prompt.
        if (!from) co_return;
        co_await callToDisplayUpdate(Navigator::of(from), RVUpdate::fromMap(*response.content));
    } catch (const std::exception &error) {
        // The check runs on its own at start: a fault is worth a report, not a notice.
        const QString message = QString::fromUtf8(error.what());
        qCWarning(lcApp).noquote() << "update check failed:" << message;
        ExceptionSendingService::report(QStringLiteral("callCheckUpdates"), message,
                                        QStringLiteral("Utils::callCheckUpdates"));
    }
}
