#pragma once

#include "data/providers/change_notifier.h"

// The sections of the navigation bar, as kept in settingMenuIndex.
enum class NavSection { Clips = 0, Favourites = 1, Settings = 2 };

// Which section the main frame shows and whether its detail pane is open.
class ResponsiveUiProvider : public ChangeNotifier {
    Q_OBJECT
  public:
    using ChangeNotifier::ChangeNotifier;

    static constexpr int expandedWindowWidth = 1080;

    bool isExpanded = true;
    int settingMenuIndex = 0;    // a NavSection; other values show the unknown screen
    int settingSubMenuIndex = 0; // the settings screen shown in section 2

    void setSettingMenuIndex(int index);
    void setSettingSubMenuIndex(int index);
    // Back to the first section without a rebuild.
    void setMenuIndexToInitial();
    // Opens or closes the detail pane; the window keeps its size.
    void setExpandedStatus();
    // Opens the detail pane and widens the window to make room for it.
    void ExpandEditor();

    NavSection section() const { return NavSection(settingMenuIndex); }
};
