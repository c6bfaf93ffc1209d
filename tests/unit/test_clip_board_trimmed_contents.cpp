// The capture asks ClipBoardProvider whether a copy is already listed; the holder answers from a
// set it keeps itself, which must agree with the list after every kind of change.
#include "data/providers/clip_board_provider.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {
// A std::nullopt content makes a record with no text at all, which differs from one with empty
// text.
ClipRef clip(qint64 id, const std::optional<QString> &content, bool favourite = false) {
    auto record = std::make_shared<ModelClipDetails>();
    record->id = id;
    record->content = content;
    record->isFavourite = favourite;
    record->isEncrypted = false;
    return record;
}

class TrimmedContentsTest : public testing::Test {
  protected:
    // What the list itself says, the slow way.
    bool listed(const QString &text) const {
        // Compares trimmed text on both sides and skips records without content. It reads only the
        // "All" list, so a text found just among the favourites counts as not listed.
        for (const ClipRef &c : provider.allClips())
            if (c->content && c->content->trimmed() == text.trimmed()) return true;
        return false;
    }

    ClipBoardProvider provider;
};
} // namespace

TEST_F(TrimmedContentsTest, AgreesWithTheListAfterEveryChange) {
    // The second probe differs from the first only in outer whitespace, so both must get the same
    // answer. The empty probe must not match clip 5, which has no content.
    const QStringList probes = {QStringLiteral("alpha"),    QStringLiteral("  alpha\n"),
                                QStringLiteral("beta"),     QStringLiteral("gamma"),
                                QStringLiteral("delta"),    QStringLiteral("twin"),
                                QStringLiteral("fav only"), QString()};
    struct Step {
        const char *name;
        std::function<void(ClipBoardProvider &)> apply;
    };
    // The steps build on each other and their order matters. Clips 3 and 4 both trim to "twin", so
    // after 3 is deleted the text must still be found, and only deleting 4 may drop it. That last
    // event carries an empty text, so the removal can't rely on the event's content.
    const Step steps[] = {
        {"first page",
         [](ClipBoardProvider &p) {
             p.addAllClips({clip(1, QStringLiteral(" alpha ")), clip(2, QStringLiteral("beta")),
                            clip(3, QStringLiteral("twin")), clip(4, QStringLiteral("twin\n")),
                            clip(5, std::nullopt)},
                           QStringLiteral("All"));
         }},
        {"next page",
         [](ClipBoardProvider &p) {
             p.addNextPageClipsToAllClips({clip(6, QStringLiteral("gamma"))},
                                          QStringLiteral("All"));
         }},
        {"a favourite list of its own",
         [](ClipBoardProvider &p) {
             p.addAllClips({clip(7, QStringLiteral("fav only"), true)}, QStringLiteral("Fav"));
         }},
        {"new favourite goes to favourites only",
         [](ClipBoardProvider &p) { p.addNewClip(clip(8, QStringLiteral("delta"), true)); }},
        {"new clip", [](ClipBoardProvider &p) { p.addNewClip(clip(9, QStringLiteral("delta"))); }},
        {"edit on another device",
         [](ClipBoardProvider &p) { p.updateClip(*clip(2, QStringLiteral("beta edited"))); }},
        {"one of two equal texts removed",
         [](ClipBoardProvider &p) { p.deleteClip(*clip(3, QStringLiteral("twin"))); }},
        {"saved in the editor",
         [](ClipBoardProvider &p) {
             // Clip 9 was the last one added to "All" and so stands at index 0; it is the record
             // being saved.
             p.applySavedChange(p.allClips()[0], *clip(9, QStringLiteral("delta saved")));
         }},
        {"a favourite's record changed",
         [](ClipBoardProvider &p) {
             // Index 0 is clip 8, added in front of clip 7. It is not in "All", so its change of
             // text must not affect the answers.
             p.applySavedChange(p.favClips()[0], *clip(8, QStringLiteral("alpha")));
         }},
        {"the other equal text removed",
         [](ClipBoardProvider &p) { p.deleteClip(*clip(4, QString())); }},
        {"search empties the list",
         [](ClipBoardProvider &p) { p.clearSection(ClipBoardProvider::Section::All); }},
        {"a page again",
         [](ClipBoardProvider &p) {
             // Lists "alpha" again after the clearing, which shows that the set is filled anew and
             // holds nothing from before.
             p.addAllClips({clip(1, QStringLiteral("alpha"))}, QStringLiteral("All"));
         }},
        {"sign-out", [](ClipBoardProvider &p) { p.setAllClipsDataToDefault(); }},
    };
    for (const Step &step : steps) {
        step.apply(provider);
        // Probing everything after each step also catches a text that wrongly stays listed, not
        // just one that goes missing.
        for (const QString &probe : probes)
            EXPECT_EQ(provider.hasTrimmedContent(probe), listed(probe))
                << step.name << ": \"" << probe.toStdString() << '"';
    }
}
