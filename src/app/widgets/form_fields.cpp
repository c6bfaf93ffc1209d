/*
 * Provides the app's input widgets (validated entries, a password entry, a search box, a note
 * editor, one-digit code boxes) and its menu rows, with helpers that load and tint their pictures.
 * The validated fields share one path: validate() runs the field's function on the typed text and
 * shows or hides the error label below. The password and search fields watch their inner line edit
 * through an event filter. The digit boxes are chained, each knowing the next, and FourDigitCode
 * builds the row, reads it, fills it and moves the focus along it.
 */
#include "widgets/form_fields.h"

#include "core/assets.h"
#include "utils/styles.h"
#include "widgets/cross_icon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The size is in logical pixels: 14 x 14 at a ratio of 2 gives a picture of 28 x 28 real pixels.
// The aspect ratio is kept, so a picture that is not square comes out smaller in one direction. A
// picture that cannot be loaded gives a null pixmap.
QPixmap assetPixmap(const QString &assetPath, const QSize &size, qreal devicePixelRatio) {
    QPixmap source = Assets::pixmap(assetPath);
    if (source.isNull()) return {};
    // A picture already of the size asked for is used as it is: scaling would share it, and
    // marking the shared copy's pixel ratio would copy the pixels once more.
    if (source.size() != size * devicePixelRatio)
        source =
            source.scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Marks the real pixels as dense, so that the 28 pixel picture is drawn 14 wide.
    source.setDevicePixelRatio(devicePixelRatio);
    return source;
}

// Uses the picture as a stencil: its transparency stays, its own colours are replaced by the one
// given.
QPixmap tintedPixmap(const QString &assetPath, const QSize &size, const QColor &color,
                     qreal devicePixelRatio) {
    QPixmap pixmap = assetPixmap(assetPath, size, devicePixelRatio);
    if (pixmap.isNull()) return pixmap;
    QPainter painter(&pixmap);
    // SourceIn paints the colour only as strongly as the pixmap is opaque at each point. The
    // default mode would fill the whole rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter counts in logical pixels while pixmap.size() is in real ones, so at a ratio of 2
    // the rectangle is larger than needed and is clipped to the pixmap.
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    return pixmap;
}

namespace {
// Also used to centre the icons, so the entry and its icon stay aligned when this changes.
constexpr int fieldHeight = 44;

// Starts hidden, so the label takes no room in the layout until a validation fails.
QLabel *makeErrorLabel(QWidget *parent) {
    auto *error = new QLabel(parent);
    error->setObjectName(QStringLiteral("fieldError"));
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(10);
    error->setFont(font);
    error->setStyleSheet(QStringLiteral("color: #F44336; background: transparent;"));
    error->setWordWrap(true);
    error->hide();
    return error;
}

// The account field's line edit: the look comes from the window style sheet by property.
QLineEdit *makeFieldEdit(const QString &hintText, bool obscure, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setProperty("rvField", true);
    edit->setPlaceholderText(hintText);
    edit->setFixedHeight(fieldHeight);
    edit->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    // No suggestions, no prediction: the typed text is the value.
    edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                              (obscure ? Qt::ImhSensitiveData | Qt::ImhHiddenText : Qt::ImhNone));
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(11);
    edit->setFont(font);
    return edit;
}

// A message from the validator means the text is invalid, no message means it is valid, and a
// field without a validator accepts any text. An empty message still counts as a failure, because
// only its presence is tested. Success also clears the message of an earlier failure.
bool runValidator(const FieldValidator &validator, QLineEdit *edit, QLabel *error) {
    const std::optional<QString> message =
        validator ? validator(edit->text()) : std::optional<QString>();
    error->setText(message.value_or(QString()));
    error->setVisible(message.has_value());
    return !message.has_value();
}
} // namespace

// --- WidgetTextFormField ------------------------------------------------------------------

WidgetTextFormField::WidgetTextFormField(const QString &iconPath, const QString &hintText,
                                         FieldValidator validator, bool obscure, bool enabled,
                                         bool smallIcon, QWidget *parent)
    : QWidget(parent), m_validator(std::move(validator)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_edit = makeFieldEdit(hintText, obscure, this);
    m_edit->setEnabled(enabled);
    // Giving the focus to the field as a whole puts the cursor into the entry.
    setFocusProxy(m_edit);
    layout->addWidget(m_edit);
    m_error = makeErrorLabel(this);
    layout->addWidget(m_error);

    if (!iconPath.isEmpty()) {
        auto *icon = new QLabel(m_edit);
        icon->setObjectName(QStringLiteral("fieldIcon"));
        // A click on the icon goes through to the entry beneath it and sets the cursor there.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        // A small icon is a grey dot-sized hint; a normal one keeps its own colours.
        const QSize size = smallIcon ? QSize(8, 8) : QSize(14, 14);
        icon->setPixmap(smallIcon ? tintedPixmap(iconPath, size, Styles::hintGrey)
                                  : assetPixmap(iconPath, size));
        icon->setFixedSize(size);
        // Centres the icon vertically: (44 - 14) / 2 = 15 for the normal size, (44 - 8) / 2 = 18
        // for the small one.
        icon->move(12, (fieldHeight - size.height()) / 2);
        // Moves the typed text to the right to make room for the icon, by 24 pixels for the normal
        // size and 18 for the small one.
        m_edit->setTextMargins(size.width() + 10, 0, 0, 0);
    }
}

bool WidgetTextFormField::validate() {
    return runValidator(m_validator, m_edit, m_error);
}

// isVisibleTo() asks whether the label would show if the field did, so the answer is right even
// while the field itself is not on screen.
QString WidgetTextFormField::errorText() const {
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// --- WidgetPasswordField ------------------------------------------------------------------

namespace {
// The eye of the show/hide button, drawn rather than loaded so that it needs no picture file.
class VisibilityButton : public QPushButton {
  public:
    // Keeps a plain pointer to the entry and reads its echo mode when painting, so the entry must
    // outlive the last paint and whoever changes the mode must call update() on the button.
    VisibilityButton(QLineEdit *edit, QWidget *parent) : QPushButton(parent), m_edit(edit) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Enter clicks it like Space does.
        setAutoDefault(true);
        setFixedSize(30, 30);
        setStyleSheet(QStringLiteral("QPushButton { border: 0; background: transparent; }"));
    }

  protected:
    void keyPressEvent(QKeyEvent *event) override {
        // The base class goes first: it accepts the keys it uses and leaves the others ignored,
        // which is what the test below relies on.
        QPushButton::keyPressEvent(event);
        // Letters typed while the eye has the keyboard are not the password's: they stop here
        // instead of travelling up to a widget that might take them.
        if (!event->isAccepted() && !event->text().isEmpty() && event->text().at(0).isPrint())
            event->accept();
    }

    // Draws everything itself without calling the base class, so the focus ring has to be drawn
    // here too.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            painter.setPen(QPen(Styles::accentGreen, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
        // Grey at 70 % opacity.
        QColor grey(0x75, 0x75, 0x75);
        grey.setAlphaF(0.7);
        QPen pen(grey, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // In the 30 x 30 button the centre is (15, 15) and the eye runs from x = 7 to x = 23. The
        // control points lie 8 above and below, but a quadratic curve goes only half as far, so
        // the eye spans y = 11 to 19.
        const QPointF c = QRectF(rect()).center();
        QPainterPath eye;
        eye.moveTo(c.x() - 8, c.y());
        eye.quadTo(c.x(), c.y() - 8, c.x() + 8, c.y());
        eye.quadTo(c.x(), c.y() + 8, c.x() - 8, c.y());
        painter.drawPath(eye);
        painter.drawEllipse(c, 2.6, 2.6);
        // The stroke through the eye means that the text is hidden at present.
        if (m_edit->echoMode() != QLineEdit::Normal)
            painter.drawLine(QPointF(c.x() - 7, c.y() + 7), QPointF(c.x() + 7, c.y() - 7));
    }

  private:
    QLineEdit *m_edit;
};
} // namespace

WidgetPasswordField::WidgetPasswordField(const QString &iconPath, const QString &hintText,
                                         QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = makeFieldEdit(hintText, true, this);
    m_edit->setAccessibleName(hintText);
    setFocusProxy(m_edit);
    layout->addWidget(m_edit);

    int leftMargin = 0;
    if (!iconPath.isEmpty()) {
        auto *icon = new QLabel(m_edit);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        const QSize size(14, 14);
        icon->setPixmap(assetPixmap(iconPath, size));
        icon->setFixedSize(size);
        icon->move(12, (fieldHeight - size.height()) / 2);
        leftMargin = size.width() + 10;
    }
    // Over the entry's right end but not inside the entry: a key the button does not use would
    // otherwise travel up to the entry and be typed into the password that was left.
    m_toggle = new VisibilityButton(m_edit, this);
    m_toggle->raise();
    // One call for both sides, since setTextMargins() replaces all four margins. With an icon that
    // makes 24 on the left and 30, the button's width, on the right, so the text stays clear of
    // both.
    m_edit->setTextMargins(leftMargin, 0, m_toggle->width(), 0);
    m_edit->installEventFilter(this);
    connect(m_toggle, &QPushButton::clicked, this, [this] { setObscured(!isObscured()); });
    // The entry was already created hiding its text; this call also gives the button its first
    // name and tooltip, so it must come after m_toggle is set.
    setObscured(true);
}

// Switches the entry and everything on the button that depends on its state. The button describes
// what a click will do, not the present state: with the hint "Password" and the text hidden, its
// accessible name is "Show Password".
void WidgetPasswordField::setObscured(bool obscured) {
    // Read before the echo mode is switched; afterwards the old state could no longer be compared.
    const bool changed = obscured != isObscured();
    m_edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    m_toggle->setAccessibleName(obscured
                                    ? QStringLiteral("Show %1").arg(m_edit->placeholderText())
                                    : QStringLiteral("Hide %1").arg(m_edit->placeholderText()));
    m_toggle->setToolTip(obscured ? QStringLiteral("Show") : QStringLiteral("Hide"));
    // The button is not told when the entry's echo mode changes, so the eye must be repainted from
    // here.
    m_toggle->update();
    if (changed) emit obscuredChanged(obscured);
}

// For an entry 300 wide and 44 high at (0, 0), the 30 x 30 button goes to x = 300 - 30 - 6 = 264
// and y = (44 - 30) / 2 = 7. The event is only observed; the entry still handles it.
bool WidgetPasswordField::eventFilter(QObject *watched, QEvent *event) {
    // The button sits over the entry at its right end, wherever the entry goes.
    if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        m_toggle->move(m_edit->x() + m_edit->width() - m_toggle->width() - 6,
                       m_edit->y() + (m_edit->height() - m_toggle->height()) / 2);
    return QWidget::eventFilter(watched, event);
}

// --- WidgetSearchTextformField ----------------------------------------------------------------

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
    // The entry starts empty, with nothing to clear; from then on each text change decides whether
    // the control shows.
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
    m_icon->setStyleSheet(QStringLiteral("background: transparent;"));
    layout->addWidget(m_icon);
    // Runs for each change of the text, whether typed, set by code or made by the clear control.
    // The callback may be empty and is tested first.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        update();
        if (m_onChanged) m_onChanged();
    });
    applyTheme();
}

// QLineEdit makes a tool button for an action added to it, and this finds it among the entry's
// children. The clear action is the only one added here; a second one would make the result
// ambiguous. May be null.
QToolButton *WidgetSearchTextformField::clearButton() const {
    return m_edit->findChild<QToolButton *>();
}

// Escape empties a filled entry and stops there, so the same key press does not also act on
// something further up. In an empty entry it passes on as usual.
bool WidgetSearchTextformField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
        m_edit->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WidgetSearchTextformField::applyTheme() {
    m_edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: 0; color: %1; "
                       "selection-background-color: #66BB00; }")
            .arg(Styles::getSettingTextColor().name()));
    update();
}

// The entry itself is transparent, so the rounded box painted here is its visible background.
void WidgetSearchTextformField::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Styles::isDarkThemeInForce() ? Styles::darkDialogColor
                                                  : Styles::darkTextFormFieldColor);
    painter.drawRoundedRect(rect(), 4, 4);
}

bool WidgetSearchTextformField::event(QEvent *event) {
    // The restyling waits for the next turn of the event loop, after the current change has been
    // dealt with. The timer is tied to this widget, so nothing runs if the widget is destroyed
    // first.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        QTimer::singleShot(0, this, [this] { applyTheme(); });
    return QWidget::event(event);
}

// --- WidgetTextAreaField ------------------------------------------------------------------

WidgetTextAreaField::WidgetTextAreaField(QWidget *parent) : QPlainTextEdit(parent) {
    setPlaceholderText(QStringLiteral("Type your quick note here. \nIt will appear on all your "
                                      "other devices instantly \U0001F44B"));
    setAccessibleName(QStringLiteral("Note"));
    setAccessibleDescription(
        QStringLiteral("The clip's text; it appears on all your other devices once saved"));
    // Tab moves on to the next control instead of typing a tab into the note.
    setTabChangesFocus(true);
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(11);
    setFont(font);
    // An opaque viewport would cover the rounded background that the style sheet draws.
    viewport()->setAutoFillBackground(false);
    applyTheme();
}

void WidgetTextAreaField::applyTheme() {
    const bool dark = Styles::isDarkThemeInForce();
    // With the focus the border grows from 1 to 2 pixels while the padding shrinks by 1, so border
    // plus padding stays at 11 and 13 pixels and the text does not jump.
    const QString sheet =
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 20px; padding: 10px 12px; "
                       "selection-background-color: #66BB00; }"
                       "QPlainTextEdit:focus { border: 2px solid #7ACB00; "
                       "padding: 9px 11px; }")
            .arg(dark ? Styles::darkDialogColor.name() : QStringLiteral("#FFFFFF"),
                 Styles::getSettingTextColor().name(),
                 dark ? QStringLiteral("#3A4650") : QStringLiteral("#D6D6D6"));
    // Setting either again would announce a change and bring us straight back here.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    if (palette().color(QPalette::PlaceholderText) != Styles::secondaryGrey) {
        QPalette p = palette();
        p.setColor(QPalette::PlaceholderText, Styles::secondaryGrey);
        setPalette(p);
    }
}

bool WidgetTextAreaField::event(QEvent *event) {
    // Deferred as in the search field: applyTheme() may set the palette itself, which should not
    // happen while a palette change is being delivered.
    if (event->type() == QEvent::PaletteChange)
        QTimer::singleShot(0, this, [this] { applyTheme(); });
    return QPlainTextEdit::event(event);
}

// --- WidgetDigitBox -----------------------------------------------------------------------

WidgetDigitBox::WidgetDigitBox(WidgetDigitBox *nextController, CodeChanged onCodeChanged,
                               QWidget *parent)
    : QLineEdit(parent), m_next(nextController), m_onCodeChanged(std::move(onCodeChanged)) {
    // A filled box takes no further digit unless its content is selected, which focusInEvent()
    // sees to.
    setMaxLength(1);
    // The question mark also allows the empty text, so a digit can be deleted.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), this));
    setInputMethodHints(Qt::ImhDigitsOnly);
    setAlignment(Qt::AlignCenter);
    setFixedSize(55, 70);
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(30);
    setFont(font);
    setStyleSheet(QStringLiteral(
        "QLineEdit { background: #EEEEEE; color: black; border: 2px solid transparent; "
        "border-radius: 5px; padding: 0; }"
        "QLineEdit:focus { border: 2px solid #7ACB00; }"));
    // Fires when the box is emptied as well as filled, and for setText() too. The last box of a
    // row passes a null m_next.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_onCodeChanged) m_onCodeChanged(text, m_next);
    });
}

// A paste of exactly four digits goes to the handler as a whole instead of into this one box.
// Surrounding spaces and line breaks are trimmed, so " 1234 " counts; "12345" or "12a4" does not
// and is left to the line edit's own paste, as is any paste when no handler is set.
void WidgetDigitBox::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Paste) && m_onPasted) {
        const QString pasted = QApplication::clipboard()->text().trimmed();
        static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
        if (fourDigits.match(pasted).hasMatch()) {
            m_onPasted(pasted);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// The selection waits for the event loop because a mouse click that brings the focus places the
// cursor right afterwards, which would undo a selection made at once.
void WidgetDigitBox::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // A digit typed into a filled box replaces it.
    // Only while the box still has the focus: a fast typist has moved on by then.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

// --- WidgetLockedTextField ----------------------------------------------------------------

WidgetLockedTextField::WidgetLockedTextField(const QString &hintText, FieldValidator validator,
                                             bool obscure,
                                             std::function<void(const QString &)> onChanged,
                                             QWidget *parent)
    : QWidget(parent), m_validator(std::move(validator)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_edit = makeFieldEdit(hintText, obscure, this);
    m_edit->setTextMargins(2, 0, 2, 0);
    setFocusProxy(m_edit);
    layout->addWidget(m_edit);
    m_error = makeErrorLabel(this);
    layout->addWidget(m_error);
    // Connected only when there is a function to call, since invoking an empty std::function
    // throws.
    if (onChanged) connect(m_edit, &QLineEdit::textChanged, this, std::move(onChanged));
}

bool WidgetLockedTextField::validate() {
    return runValidator(m_validator, m_edit, m_error);
}

// Typing alone does not remove a shown error; it stays until this is called or a later validate()
// succeeds.
void WidgetLockedTextField::clearError() {
    m_error->clear();
    m_error->hide();
}

QString WidgetLockedTextField::errorText() const {
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// --- WidgetMenuRow / WidgetMenuItem -----------------------------------------------------------

namespace {
const QColor menuIconGrey{0xA4, 0xA1, 0xA1};
constexpr qreal menuRowRadius = 8;
} // namespace

WidgetMenuRow::WidgetMenuRow(const QString &title, const QString &iconPath, QSize iconSize,
                             bool withArrow, QWidget *parent)
    : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    setAttribute(Qt::WA_Hover);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("menuIcon"));
    icon->setPixmap(tintedPixmap(iconPath, iconSize, menuIconGrey));
    // Icons of 15 and 20 pixels get the same 20 pixel column, so the titles of different rows line
    // up.
    icon->setFixedSize(20, qMax(20, iconSize.height()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("menuTitle"));
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    m_title->setFont(font);
    texts->addWidget(m_title);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("menuDescription"));
    QFont small(QStringLiteral("Roboto"));
    small.setPixelSize(10);
    m_description->setFont(small);
    m_description->setStyleSheet(QStringLiteral("color: #999999;"));
    m_description->setWordWrap(true);
    // Hidden until setDescription() gets some text, so that a row without a description leaves no
    // gap under its title.
    m_description->hide();
    texts->addWidget(m_description);
    layout->addLayout(texts, 1);

    auto *arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("menuArrow"));
    // The space is reserved even without an arrow, so rows with and without one give their texts
    // the same width.
    arrow->setFixedSize(30, 30);
    if (withArrow)
        arrow->setPixmap(assetPixmap(QStringLiteral("assets/images/back.png"), QSize(30, 30)));
    layout->addWidget(arrow);
}

QString WidgetMenuRow::title() const {
    return m_title->text();
}

// An empty text hides the line again and clears the accessible description with it.
void WidgetMenuRow::setDescription(const QString &text) {
    m_description->setText(text);
    m_description->setVisible(!text.isEmpty());
    setAccessibleDescription(text);
}

void WidgetMenuRow::setSelected(bool selected) {
    // Set before the early return: even a first call with false, which changes nothing visible,
    // marks the row as one that can be selected.
    m_selectable = true;
    if (selected == m_selected) return;
    m_selected = selected;
    update();
    // Sent after m_selected has its new value, so that whoever asks in response reads the current
    // state.
    AccessibleControl::notifySelectionChanged(this);
}

// The one way out for both mouse and keyboard, so the two cannot behave differently.
void WidgetMenuRow::activate() {
    emit activated();
}

void WidgetMenuRow::paintEvent(QPaintEvent *) {
    // An idle row paints nothing and lets the background behind it show.
    if (!m_selected && !m_hovered && !m_keyboardFocus) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Styles::isDarkThemeInForce();
    // The inset keeps the 1.5 pixel focus ring, half of which lies outside the box's edge, from
    // being clipped.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor fill = Qt::transparent;
    // Selection wins over hovering. The alpha of 46 or 51 out of 255 is about 18 or 20 %, so the
    // background still shows through.
    if (m_selected)
        fill = QColor(0x8A, 0xD1, 0x34, dark ? 46 : 51);
    else if (m_hovered)
        fill = dark ? QColor(255, 255, 255, 14) : QColor(0, 0, 0, 10);
    painter.setPen(m_keyboardFocus ? QPen(Styles::accentGreen, 1.5) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, menuRowRadius, menuRowRadius);
}

void WidgetMenuRow::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    // The row gets the release even if the pointer was dragged off it after the press, so the
    // position is checked: letting go outside cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

// Handled keys return early and go no further; the rest go to the base class, which lets them
// travel up to the parent.
void WidgetMenuRow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WidgetMenuRow::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    // A click gives the focus without drawing the ring. Any other reason, including focus set by
    // code, counts as keyboard focus.
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    update();
}

void WidgetMenuRow::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    m_keyboardFocus = false;
    update();
}

void WidgetMenuRow::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    // paintEvent() reads this flag, so entering and leaving each need a repaint.
    m_hovered = true;
    update();
}

void WidgetMenuRow::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

// Menu items have the arrow in every case; only the icon size varies.
WidgetMenuItem::WidgetMenuItem(const QString &title, const QString &iconPath, int subMenuIndex,
                               bool largeIcon, QWidget *parent)
    : WidgetMenuRow(title, iconPath, largeIcon ? QSize(20, 20) : QSize(15, 15), true, parent),
      m_index(subMenuIndex) {}

// Fills the given boxes and returns a row that has no parent yet, so the caller must add it to a
// layout. The boxes themselves are children of the given parent. Each one gets its own copy of
// both callbacks.
QHBoxLayout *FourDigitCode::makeRow(Boxes &boxes, QWidget *parent,
                                    WidgetDigitBox::CodeChanged changed,
                                    std::function<void(const QString &code)> pasted) {
    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    row->addStretch(1);
    // Made last to first, so each box knows the one after it.
    WidgetDigitBox *next = nullptr;
    for (int i = 3; i >= 0; --i) {
        // At i = 3 next is still null, which marks the last box; at i = 0 it is boxes[1].
        boxes[i] = new WidgetDigitBox(next, changed, parent);
        boxes[i]->setObjectName(QStringLiteral("digitBox%1").arg(i + 1));
        boxes[i]->setAccessibleName(QStringLiteral("Digit %1").arg(i + 1));
        boxes[i]->setOnCodePasted(pasted);
        next = boxes[i];
    }
    // Placed first to last, the reverse of the order of creation, so the digits read from left to
    // right.
    for (WidgetDigitBox *box : boxes)
        row->addWidget(box);
    row->addStretch(1);
    return row;
}

// An empty box adds nothing, so 1, empty, 3, 4 reads as "134". A complete code is one with four
// characters.
QString FourDigitCode::text(const Boxes &boxes) {
    QString code;
    for (WidgetDigitBox *box : boxes)
        code += box->text();
    return code;
}

// Meant for a box's change callback: the text is the changed box's new content and next is the box
// after it, null for the last. The changed box is not passed in, so its place is worked out from
// next.
void FourDigitCode::moveFocus(const Boxes &boxes, const QString &text, WidgetDigitBox *next) {
    if (text.size() == 1) {
        if (next) next->setFocus(Qt::TabFocusReason);
        return;
    }
    // Emptied: back to the box before, unless this is the first box.
    if (next == boxes[1]) return;
    // If the third box is emptied, next is boxes[3], so index is 3 - 1 = 2 and the focus goes to
    // boxes[1]. A null next means the last box, index 3, and the focus goes to boxes[2].
    const int index =
        next ? int(std::find(boxes.begin(), boxes.end(), next) - boxes.begin()) - 1 : 3;
    if (index >= 1) boxes[index - 1]->setFocus(Qt::BacktabFocusReason);
}

// Spreads the code over the boxes, one character each. Characters after the fourth are ignored,
// and a shorter code leaves the remaining boxes as they were.
void FourDigitCode::fill(const Boxes &boxes, const QString &code) {
    for (int i = 0; i < 4 && i < code.size(); ++i)
        boxes[i]->setText(code.mid(i, 1));
    // Comes after the loop because each setText() runs the change callback, which may move the
    // focus itself.
    boxes[3]->setFocus(Qt::OtherFocusReason);
}
