/*
 * Builds a line edit that paints its own background and focus border, plus the error label that
 * goes with it. FieldEdit::make returns the edit as a plain QLineEdit, and validate later joins
 * the two: it passes the edit's text to the validator and shows or hides the label by the result.
 */
#include "widgets/field_edit.h"

#include "utils/styles.h"
#include "widgets/text_colour.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {
constexpr int border = 2;
constexpr int padding = 10;

// The shared field: a light grey block with corners of radius 5 and a 2-pixel green border while
// it has the focus, its text 10 pixels in from the border; black text, grey when disabled.
// Painted here, without a style sheet.
class FieldLineEdit : public QLineEdit {
  public:
    explicit FieldLineEdit(QWidget *parent) : QLineEdit(parent) {
        setFrame(false);
        setTextMargins(FieldEdit::textMargins());
        QPalette colours = palette();
        // QLineEdit paints its text over the block drawn in paintEvent; an opaque base would cover
        // that block.
        colours.setColor(QPalette::Base, Qt::transparent);
        setTextColour(colours, Qt::black);
        // Set after the black, so that the call above cannot overwrite the disabled grey.
        colours.setColor(QPalette::Disabled, QPalette::Text, QColor(0x66, 0x66, 0x66));
        colours.setColor(QPalette::Highlight, Styles::accentGreen);
        colours.setColor(QPalette::HighlightedText, Qt::white);
        setPalette(colours);
    }

  protected:
    void paintEvent(QPaintEvent *event) override {
        {
            // The inner scope ends this painter before QLineEdit opens its own on the same widget;
            // two cannot be active at once.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Styles::fieldFillColor);
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
            if (hasFocus()) {
                painter.setPen(QPen(Styles::accentGreen, border));
                painter.setBrush(Qt::NoBrush);
                // A 2-pixel pen reaches 1 pixel to each side of its path. The inset of 1 keeps it
                // inside the widget, and radius 4 plus that pixel matches the block's 5.
                painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1,
                                        radius - 1);
            }
        }
        QLineEdit::paintEvent(event);
    }

  private:
    static constexpr int radius = 5;
};
} // namespace

// The extra room is added to the 12 pixels of border and padding: left = 20 gives 32.
QMargins FieldEdit::textMargins(int left, int right) {
    return {border + padding + left, border, border + padding + right, border};
}

QLabel *FieldEdit::makeErrorLabel(QWidget *parent) {
    auto *error = new QLabel(parent);
    error->setObjectName(QStringLiteral("fieldError"));
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(10);
    error->setFont(font);
    setTextColour(error, QColor(0xF4, 0x43, 0x36));
    error->setWordWrap(true);
    error->hide();
    return error;
}

QLineEdit *FieldEdit::make(const QString &hintText, bool obscure, QWidget *parent) {
    auto *edit = new FieldLineEdit(parent);
    edit->setPlaceholderText(hintText);
    edit->setFixedHeight(height);
    edit->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    // No suggestions, no prediction: the typed text is the value.
    edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                              (obscure ? Qt::ImhSensitiveData | Qt::ImhHiddenText : Qt::ImhNone));
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(11);
    edit->setFont(font);
    return edit;
}

// An empty validator accepts everything. The presence of a message decides, not its content: an
// empty string still counts as an error. Each call replaces the previous result, so a valid text
// hides an old error.
bool FieldEdit::validate(const FieldValidator &validator, QLineEdit *edit, QLabel *error) {
    const std::optional<QString> message =
        validator ? validator(edit->text()) : std::optional<QString>();
    error->setText(message.value_or(QString()));
    error->setVisible(message.has_value());
    return !message.has_value();
}
