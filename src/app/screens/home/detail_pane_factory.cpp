/*
 * Maps the section and menu indexes of the layout holder to a small value, then turns that value
 * into a widget. The frame compares the value with the one it last built from, so a new screen is
 * made only when the two differ.
 */
#include "screens/home/detail_pane_factory.h"

#include "data/providers/responsive_ui_provider.h"
#include "screens/home/clips/screen_clip_editor.h"
#include "screens/home/settings/settings_screens.h"

#include <QLabel>

namespace {
QWidget *unknownScreen(bool centred, QWidget *parent) {
    auto *label = new QLabel(QStringLiteral("Unknown Screen"), parent);
    // Two placeholders differ only in where the text stands: in the middle, or in the top left
    // corner.
    label->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    return label;
}
} // namespace

DetailPane DetailPaneFactory::paneFor(const ResponsiveUiProvider &layout) {
    const NavSection section = layout.section();
    if (section == NavSection::Clips || section == NavSection::Favourites)
        return {DetailPane::Kind::Editor};
    if (section == NavSection::Settings)
        return {DetailPane::Kind::Settings, layout.settingSubMenuIndex};
    // Reached only for sections other than clips, favourites and settings. Indexes 3 and 4 give
    // the top-left placeholder, while any other index, such as 7, gives the centred one.
    if (layout.settingMenuIndex == 3 || layout.settingMenuIndex == 4)
        return {DetailPane::Kind::Unknown};
    return {DetailPane::Kind::UnknownCentred};
}

QWidget *DetailPaneFactory::create(const DetailPane &pane, QWidget *parent) const {
    switch (pane.kind) {
    case DetailPane::Kind::Editor:
        return new ScreenClipEditor(m_session, parent);
    case DetailPane::Kind::Settings:
        return SettingsScreens::createScreen(m_session, pane.settingsPage, parent);
    case DetailPane::Kind::Unknown:
    case DetailPane::Kind::UnknownCentred:
        break;
    }
    return unknownScreen(pane.kind == DetailPane::Kind::UnknownCentred, parent);
}
