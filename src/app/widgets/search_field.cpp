#include "widgets/search_field.h"

#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"
#include "widgets/cross_icon.h"
#include "widgets/text_colour.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

WidgetSearchTextformField::WidgetSearchTextformField(const QString &hintText, bool isVisible,
                                                     std::function<void()> onChanged,
                                                     QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)) {
    setFixedHeight(36);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 15, 0);
    layout->setSpacing(8);
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(hintText);
    m_edit->setEchoMode(isVisible ? QLineEdit::Password : QLineEdit::Normal);
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(14);
    m_edit->setFont(font);
    m_edit->setAccessibleName(hintText.isEmpty() ? QStringLiteral("Search") : hintText);
    // Our own clear control: Qt's would read the style's picture through every image format
    // plug-in there is.
    QAction *clear = m_edit->addAction(crossIcon(QColor(0x8a, 0x8a, 0x8a), devicePixelRatioF()),
                                       QLineEdit::TrailingPosition);
    clear->setVisible(false);
    connect(clear, &QAction::triggered, m_edit, &QLineEdit::clear);
    connect(m_edit, &QLineEdit::textChanged, clear,
            [clear](const QString &text) { clear->setVisible(!text.isEmpty()); });
    m_edit->installEventFilter(this);
    if (QToolButton *button = clearButton()) {
        button->setAccessibleName(QStringLiteral("Clear search"));
        button->setToolTip(QStringLiteral("Clear search (Esc)"));
    }
    setFocusProxy(m_edit);
    layout->addWidget(m_edit, 1);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("searchIcon"));
    m_icon->setAccessibleName(QStringLiteral("Search"));
    m_icon->setPixmap(assetPixmap(QStringLiteral("assets/images/search.png"), QSize(18, 18)));
    layout->addWidget(m_icon);
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        update();
        if (m_onChanged) m_onChanged();
    });
    applyTheme();
}

QToolButton *WidgetSearchTextformField::clearButton() const {
    return m_edit->findChild<QToolButton *>();
}

bool WidgetSearchTextformField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
        m_edit->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WidgetSearchTextformField::applyTheme() {
    QPalette colours = m_edit->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setTextColour(colours, Styles::getSettingTextColor());
    colours.setColor(QPalette::Highlight, QColor(0x66, 0xBB, 0x00));
    m_edit->setPalette(colours);
    update();
}

void WidgetSearchTextformField::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Styles::isDarkThemeInForce() ? Styles::darkDialogColor
                                                  : Styles::darkTextFormFieldColor);
    painter.drawRoundedRect(rect(), 4, 4);
}

bool WidgetSearchTextformField::event(QEvent *event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        QTimer::singleShot(0, this, [this] { applyTheme(); });
    return QWidget::event(event);
}
