#include "widgets/text_form_field.h"

#include "utils/styles.h"
#include "widgets/asset_pixmaps.h"

#include <QLabel>
#include <QVBoxLayout>

WidgetTextFormField::WidgetTextFormField(const QString &iconPath, const QString &hintText,
                                         FieldValidator validator, bool obscure, bool enabled,
                                         bool smallIcon, QWidget *parent)
    : QWidget(parent), m_validator(std::move(validator)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_edit = FieldEdit::make(hintText, obscure, this);
    m_edit->setEnabled(enabled);
    setFocusProxy(m_edit);
    layout->addWidget(m_edit);
    m_error = FieldEdit::makeErrorLabel(this);
    layout->addWidget(m_error);

    if (!iconPath.isEmpty()) {
        auto *icon = new QLabel(m_edit);
        icon->setObjectName(QStringLiteral("fieldIcon"));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A small icon is a grey dot-sized hint; a normal one keeps its own colours.
        const QSize size = smallIcon ? QSize(8, 8) : QSize(14, 14);
        icon->setPixmap(smallIcon ? tintedPixmap(iconPath, size, Styles::hintGrey)
                                  : assetPixmap(iconPath, size));
        icon->setFixedSize(size);
        icon->move(12, (FieldEdit::height - size.height()) / 2);
        m_edit->setTextMargins(FieldEdit::textMargins(size.width() + 10, 0));
    }
}

bool WidgetTextFormField::validate() {
    return FieldEdit::validate(m_validator, m_edit, m_error);
}

QString WidgetTextFormField::errorText() const {
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}
