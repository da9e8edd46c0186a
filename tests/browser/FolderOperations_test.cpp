#include "tests/browser/BankOperationsTestSupport.h"

#include "platform/FileFaults.h"
#include "platform/Trash.h"
#include "processor/PluginProcessor.h"

// NEW FOLDER, RENAME FOLDER and deleting a folder, on the small bank:
//   Default, Init Warm, Bass/{Broken, Sub Glue}, Drums/{Kick Punch, Soft/Brush}.

namespace
{
void commitName (BankOperationTest& t, const juce::String& name)
{
    inside (*t.browser).savePanel().nameEditor.setText (name);
    ASSERT_TRUE ((bool) inside (*t.browser).savePanel().okButton.onClick);
    inside (*t.browser).savePanel().okButton.onClick();
}

void newFolderIn (BankOperationTest& t, const juce::String& relative, const juce::String& name)
{
    inside (*t.browser).showFolder (t.folderIndex (relative));
    inside (*t.browser).newFolder();
    commitName (t, name);
}

void renameFolder (BankOperationTest& t, const juce::String& relative, const juce::String& name)
{
    inside (*t.browser).openRenameFolderPanel (t.bank.folder (relative));
    commitName (t, name);
}

// The question the warning panel asks for a folder.
juce::String deleteQuestion (BankOperationTest& t, const juce::String& relative)
{
    inside (*t.browser).confirmDeleteFolder (t.bank.folder (relative));
    return inside (*t.browser).warningPanel().isVisible() ? inside (*t.browser).warningPanel().text() : juce::String ("(no question)");
}
} // namespace

struct FolderMessageCase
{
    std::string name;
    std::function<juce::String (BankOperationTest&)> act; // the text to compare
    juce::String expected;
};

class FolderMessages : public BankOperationTest, public testing::WithParamInterface<FolderMessageCase>
{
};

TEST_P (FolderMessages, ShowsItsText)
{
    EXPECT_EQ (GetParam().act (*this), GetParam().expected);
}

static juce::String status (BankOperationTest& t) { return t.lastStatus(); }

// Outside the macro: its own locals would shadow the lambdas' parameters.
const FolderMessageCase folderMessagesCases[] = {
    FolderMessageCase { "NewFolderInFavorites",
                        [] (BankOperationTest& t) {
                            inside (*t.browser).showFavourites();
                            inside (*t.browser).newFolder();
                            EXPECT_FALSE (inside (*t.browser).savePanel().isVisible());
                            return status (t);
                        },
                        "Pick a folder on the left first; Favorites is a view, not a place a folder can go inside." },
    FolderMessageCase { "NewFolderInSearch",
                        [] (BankOperationTest& t) {
                            inside (*t.browser).viewMode() = 2;
                            inside (*t.browser).newFolder();
                            return status (t);
                        },
                        "Pick a folder on the left first; Search is a view, not a place a folder can go inside." },
    FolderMessageCase { "NewFolderHeadingAtTheRoot",
                        [] (BankOperationTest& t) {
                            inside (*t.browser).newFolder();
                            return inside (*t.browser).savePanel().heading();
                        },
                        "The new folder goes inside the top of the bank. Right-click a folder to create one inside "
                        "that folder instead." },
    FolderMessageCase { "NewFolderHeadingInASubFolder",
                        [] (BankOperationTest& t) {
                            inside (*t.browser).showFolder (t.folderIndex ("Drums/Soft"));
                            inside (*t.browser).newFolder();
                            return inside (*t.browser).savePanel().heading();
                        },
                        juce::String (juce::CharPointer_UTF8 ("The new folder goes inside \"Drums \xc2\xb7 Soft\". "
                                                              "Right-click a folder to create one inside that folder "
                                                              "instead.")) },
    FolderMessageCase { "NewFolderEmptyName", [] (BankOperationTest& t) { newFolderIn (t, "", "  "); return status (t); },
                        "The name is empty." },
    FolderMessageCase { "NewFolderBadCharacter",
                        [] (BankOperationTest& t) { newFolderIn (t, "", "A/B"); return status (t); },
                        "Names cannot contain  / \\ : * ? \" < > |" },
    FolderMessageCase { "NewFolderTakenByAFolder",
                        [] (BankOperationTest& t) { newFolderIn (t, "", "Bass"); return status (t); },
                        "Folder \"Bass\" already exists." },
    FolderMessageCase { "NewFolderTakenByAFile",
                        [] (BankOperationTest& t) { newFolderIn (t, "Drums", "Kick Punch.V19Preset"); return status (t); },
                        "A file named \"Kick Punch.V19Preset\" is in the way. Pick another name." },
    FolderMessageCase { "NewFolderParentVanished",
                        [] (BankOperationTest& t) {
                            inside (*t.browser).showFolder (t.folderIndex ("Bass"));
                            inside (*t.browser).newFolder();
                            juce::File (t.bank.folder ("Bass")).deleteRecursively();
                            commitName (t, "Later");
                            return status (t);
                        },
                        "\"Bass\" is no longer in the bank. Nothing was created." },
    FolderMessageCase { "NewFolderCreated", [] (BankOperationTest& t) { newFolderIn (t, "Drums", "Live"); return status (t); },
                        "Folder \"Live\" ready; Save will put presets in it." },
    FolderMessageCase { "RenameUnchangedIsSilent",
                        [] (BankOperationTest& t) {
                            renameFolder (t, "Bass", "Bass");
                            EXPECT_FALSE (inside (*t.browser).savePanel().isVisible());
                            EXPECT_FALSE (inside (*t.browser).folderPanelMode());
                            return juce::String (t.editorStatus.size());
                        },
                        "0" },
    FolderMessageCase { "RenameToATakenName",
                        [] (BankOperationTest& t) { renameFolder (t, "Bass", "Drums"); return status (t); },
                        "\"Drums\" already exists." },
    FolderMessageCase { "RenameOntoAFile",
                        [] (BankOperationTest& t) { renameFolder (t, "Bass", "Init Warm.V19Preset"); return status (t); },
                        "\"Init Warm.V19Preset\" already exists." },
    FolderMessageCase { "RenameOfAVanishedFolder",
                        [] (BankOperationTest& t) {
                            inside (*t.browser).openRenameFolderPanel (t.bank.folder ("Bass"));
                            juce::File (t.bank.folder ("Bass")).deleteRecursively();
                            commitName (t, "Low");
                            return status (t);
                        },
                        "\"Bass\" is no longer in the bank. Nothing was renamed." },
    FolderMessageCase { "RenameCaseOnly", [] (BankOperationTest& t) { renameFolder (t, "Bass", "bass"); return status (t); },
                        "Folder renamed to \"bass\"." },
    FolderMessageCase { "RenameFavouritesUnsaved",
                        [] (BankOperationTest& t) {
                            t.star (t.bank.subGlue);
                            const Favourites::ScopedSaveFailure failing;
                            renameFolder (t, "Bass", "Low");
                            return status (t);
                        },
                        "Folder renamed to \"Low\". The stars inside DID NOT FOLLOW: the favorites list could not be "
                        "saved." },
    FolderMessageCase { "DeleteQuestionEmpty",
                        [] (BankOperationTest& t) {
                            juce::File (t.bank.folder ("Empty")).createDirectory();
                            return deleteQuestion (t, "Empty");
                        },
                        "Move the folder \"Empty\" to the Trash?\n\nIt is empty." },
    FolderMessageCase { "DeleteQuestionOnePreset", [] (BankOperationTest& t) { return deleteQuestion (t, "Drums/Soft"); },
                        "Move the folder \"Soft\" to the Trash?\n\nIt contains 1 preset, which goes with it. You can "
                        "put them back from the Trash." },
    FolderMessageCase { "DeleteQuestionThreePresetsOneOther",
                        [] (BankOperationTest& t) {
                            t.bank.preset ("Drums/Soft/Two", "");
                            t.bank.file ("Drums/Soft/notes.txt", "x");
                            t.bank.file ("Drums/Soft/.hidden/Three.V19Preset", "x"); // hidden: left out
                            return deleteQuestion (t, "Drums");
                        },
                        "Move the folder \"Drums\" to the Trash?\n\nIt contains 3 presets and 1 other file, which go "
                        "with it. You can put them back from the Trash." },
    FolderMessageCase { "DeleteQuestionOnlyOtherFiles",
                        [] (BankOperationTest& t) {
                            t.bank.file ("Notes/a.txt", "a");
                            t.bank.file ("Notes/Deeper/b.txt", "b");
                            return deleteQuestion (t, "Notes");
                        },
                        "Move the folder \"Notes\" to the Trash?\n\nIt contains 0 presets and 2 other files, which "
                        "go with it. You can put them back from the Trash." },
    FolderMessageCase { "DeleteQuestionForAVanishedFolder",
                        [] (BankOperationTest& t) {
                            inside (*t.browser).confirmDeleteFolder (t.bank.folder ("Gone"));
                            EXPECT_FALSE (inside (*t.browser).warningPanel().isVisible());
                            return status (t);
                        },
                        "The folder \"Gone\" is gone (renamed, moved or deleted outside V19). Nothing was deleted." },
    FolderMessageCase { "DeleteAnswerForAVanishedFolder",
                        [] (BankOperationTest& t) {
                            inside (*t.browser).confirmDeleteFolder (t.bank.folder ("Bass"));
                            juce::File (t.bank.folder ("Bass")).deleteRecursively();
                            inside (*t.browser).warningPanel().okButton.onClick();
                            EXPECT_EQ (inside (*t.browser).folderIndexOf (t.bank.folder ("Bass")), -1);
                            return status (t);
                        },
                        "The folder \"Bass\" is gone (renamed, moved or deleted outside V19). It was NOT moved to "
                        "the Trash, and no stars were changed." },
    FolderMessageCase { "DeleteMovesToTheTrash",
                        [] (BankOperationTest& t) {
                            inside (*t.browser).deleteFolderConfirmed (t.bank.folder ("Bass"));
                            return status (t);
                        },
                        "Folder \"Bass\" moved to the Trash." },
    FolderMessageCase { "DeleteFavouritesUnsaved",
                        [] (BankOperationTest& t) {
                            t.star (t.bank.subGlue);
                            const Favourites::ScopedSaveFailure failing;
                            inside (*t.browser).deleteFolderConfirmed (t.bank.folder ("Bass"));
                            return status (t);
                        },
                        "Folder \"Bass\" moved to the Trash. Its stars are still listed: the favorites list could not "
                        "be saved." }
};

INSTANTIATE_TEST_SUITE_P (FolderOperations, FolderMessages, testing::ValuesIn (folderMessagesCases), CaseName());

//==============================================================================================

using FolderOperations = BankOperationTest;

TEST_F (FolderOperations, NewFolderShowsOnlyTheNameField)
{
    inside (*browser).savePanel().tagsEditor.setText ("a, b");
    inside (*browser).newFolder();

    auto& panel = inside (*browser).savePanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (inside (*browser).folderPanelMode());
    EXPECT_EQ (inside (*browser).newFolderParent(), bank.root.getFullPathName());
    EXPECT_EQ (panel.nameLabel.getText(), "FOLDER NAME");
    EXPECT_TRUE (panel.nameEditor.isEmpty());
    for (auto* hidden : std::initializer_list<juce::Component*> { &panel.modeToggle, &panel.descriptionLabel,
                                                                  &panel.descriptionEditor, &panel.descriptionCounter,
                                                                  &panel.tagsLabel, &panel.tagsEditor, &panel.tagCounter })
        EXPECT_FALSE (hidden->isVisible());
}

TEST_F (FolderOperations, ARefusedNameKeepsThePanelOpenWithTheTypedName)
{
    newFolderIn (*this, "", "Bass");
    EXPECT_TRUE (inside (*browser).savePanel().isVisible());
    EXPECT_TRUE (inside (*browser).folderPanelMode());
    EXPECT_EQ (inside (*browser).savePanel().nameEditor.getText(), "Bass");
}

TEST_F (FolderOperations, TheNewFolderIsCreatedSelectedAndShownEmpty)
{
    newFolderIn (*this, "Drums/Soft", "Live");

    const auto created = bank.folder ("Drums/Soft/Live");
    EXPECT_TRUE (juce::File (created).isDirectory());
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_FALSE (inside (*browser).folderPanelMode());
    ASSERT_EQ (inside (*browser).folderPaths()[inside (*browser).currentFolderIndex()], created);
    EXPECT_EQ (inside (*browser).viewMode(), 0);
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), inside (*browser).currentFolderIndex() + 2);
    EXPECT_TRUE (inside (*browser).shownPresetPaths().isEmpty());
}

TEST_F (FolderOperations, RenamePanelHoldsTheFolderName)
{
    inside (*browser).openRenameFolderPanel (bank.folder ("Drums/Soft"));

    EXPECT_EQ (inside (*browser).folderBeingRenamed(), bank.folder ("Drums/Soft"));
    EXPECT_EQ (inside (*browser).savePanel().nameEditor.getText(), "Soft");
    EXPECT_EQ (inside (*browser).savePanel().nameLabel.getText(), "RENAME FOLDER");
    EXPECT_EQ (inside (*browser).savePanel().heading(), "Rename the folder. The presets inside keep their own names untouched.");
}

// With the folder list clicked last, RENAME and DELETE act on the folder shown; DELETE even
// while a preset row is still selected, RENAME only when none is.
TEST_F (FolderOperations, RenameAndDeleteHandOverToTheFolderShown)
{
    inside (*browser).showFolder (folderIndex ("Drums/Soft"));
    inside (*browser).foldersClickedLast() = true;

    inside (*browser).renameSelected();
    EXPECT_EQ (inside (*browser).folderBeingRenamed(), bank.folder ("Drums/Soft"));
    EXPECT_TRUE (inside (*browser).folderPanelMode());

    browser->closeSavePanel();
    ASSERT_TRUE (inside (*browser).revealPath (bank.path ("Drums/Soft/Brush.V19Preset")));
    inside (*browser).foldersClickedLast() = true;
    inside (*browser).deleteSelected();
    EXPECT_TRUE (inside (*browser).warningPanel().isVisible());
    EXPECT_TRUE (inside (*browser).warningPanel().text().contains ("\"Soft\"")) << inside (*browser).warningPanel().text();

    inside (*browser).warningPanel().cancelButton.onClick();
    inside (*browser).renameSelected(); // a preset row is selected: RENAME takes the preset
    EXPECT_TRUE (inside (*browser).renamePresetMode());
    EXPECT_FALSE (inside (*browser).folderPanelMode());
}

TEST_F (FolderOperations, ACaseOnlyRenameRenamesInPlace)
{
    renameFolder (*this, "Bass", "bass");

    EXPECT_EQ (namesIn (bank.root), juce::StringArray ({ "Default.V19Preset", "Drums", "Init Warm.V19Preset", "bass" }));
    EXPECT_GE (inside (*browser).folderIndexOf (bank.folder ("bass")), 0);
}

TEST_F (FolderOperations, ACaseOnlyRenameNeverReplacesAFolderOfThatName)
{
    // Linux keeps "bass" and "Bass" apart; the rename must not swallow the other one.
    bank.preset ("bass/Other", "");
    browser->refreshAll();
    const auto before = tree();

    renameFolder (*this, "Bass", "bass");

    EXPECT_EQ (lastStatus(), "\"bass\" already exists.");
    EXPECT_TREE_UNCHANGED (before);
}

TEST_F (FolderOperations, RenameCarriesTheLoadedPresetStarsSlotsAndSelection)
{
    auto& plugin = useProcessor();

    const auto deep = bank.preset ("Drums/Soft/Deeper/Pad", "two levels down");
    ASSERT_TRUE (plugin.presetSession().loadPresetFile (deep));
    plugin.abSlots().ref[0].path = deep;
    const auto loadedTime = plugin.getLoadedPresetTime();
    star (deep);
    browser->refreshAll();
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums/Soft/Deeper")));
    ASSERT_TRUE (inside (*browser).revealPath (deep));

    renameFolder (*this, "Drums", "Percussion");

    const auto moved = bank.path ("Percussion/Soft/Deeper/Pad.V19Preset");
    EXPECT_EQ (lastStatus(), "Folder renamed to \"Percussion\".");
    EXPECT_EQ (plugin.getLoadedPresetPath(), moved);
    EXPECT_EQ (plugin.getLoadedPresetName(), "Pad");
    EXPECT_EQ (plugin.getLoadedPresetTime(), loadedTime);
    EXPECT_EQ (plugin.abSlots().ref[0].path, moved);
    EXPECT_TRUE (Favourites::isStarred (moved));
    EXPECT_EQ (inside (*browser).folderPaths()[inside (*browser).currentFolderIndex()], bank.folder ("Percussion"));
    EXPECT_EQ (inside (*browser).removedFolderPrefixes().back(), bank.folder ("Drums") + "/");
    EXPECT_EQ (inside (*browser).selectedPresetPath(), juce::String()) << "the renamed folder itself is shown, not Deeper";
}

TEST_F (FolderOperations, RenameReselectsAPresetShownInTheRenamedFolder)
{
    inside (*browser).showFolder (folderIndex ("Drums"));
    ASSERT_TRUE (inside (*browser).revealPath (bank.kick));

    renameFolder (*this, "Drums", "Percussion");

    EXPECT_EQ (inside (*browser).selectedPresetPath(), bank.path ("Percussion/Kick Punch.V19Preset"));
}

TEST_F (FolderOperations, DeleteGoesToTheTrashWithItsPresetsAndPrunesTheirStars)
{
    auto& plugin = useProcessor();

    ASSERT_TRUE (plugin.presetSession().loadPresetFile (bank.brush));
    star (bank.kick);
    star (bank.brush);
    star (bank.subGlue);
    browser->refreshAll();
    inside (*browser).showFolder (folderIndex ("Drums/Soft"));
    inside (*browser).foldersClickedLast() = true;

    inside (*browser).confirmDeleteFolder (bank.folder ("Drums"));
    ASSERT_TRUE (inside (*browser).warningPanel().isVisible());
    inside (*browser).warningPanel().okButton.onClick();

    EXPECT_EQ (lastStatus(), "Folder \"Drums\" moved to the Trash.");
    EXPECT_FALSE (juce::File (bank.folder ("Drums")).exists());
    const auto trashed = platform::homeTrashFolder().getChildFile ("files/Drums");
    EXPECT_TRUE (trashed.getChildFile ("Kick Punch.V19Preset").existsAsFile());
    EXPECT_TRUE (trashed.getChildFile ("Soft/Brush.V19Preset").existsAsFile());
    EXPECT_TRUE (platform::homeTrashFolder().getChildFile ("info/Drums.trashinfo").existsAsFile());

    EXPECT_EQ (Favourites::load(), juce::StringArray ({ "Bass/Sub Glue.V19Preset" }));
    EXPECT_TRUE (plugin.getLoadedPresetPath().isEmpty());
    EXPECT_EQ (plugin.getLoadedPresetName(), "Brush") << "the bar keeps the name, marked as deleted";
    EXPECT_EQ (inside (*browser).currentFolderIndex(), 0);
    EXPECT_FALSE (inside (*browser).foldersClickedLast());
    EXPECT_EQ (inside (*browser).folderIndexOf (bank.folder ("Drums")), -1);
}

TEST_F (FolderOperations, DeletingASubFolderShowsItsParent)
{
    inside (*browser).deleteFolderConfirmed (bank.folder ("Drums/Soft"));
    EXPECT_EQ (inside (*browser).folderPaths()[inside (*browser).currentFolderIndex()], bank.folder ("Drums"));
}

TEST_F (FolderOperations, CountsLeaveHiddenEntriesAndFolderLinksOut)
{
    int presets = -1, others = -1;
    countFolderContents (bank.folder ("Missing"), presets, others);
    EXPECT_EQ (presets, 0);
    EXPECT_EQ (others, 0);

    bank.file ("Drums/readme.TXT", "x");
    bank.file ("Drums/Loud.v19preset", "x");                // the extension's case does not matter
    bank.file ("Drums/Kick Punch_temp1a2b.V19Preset", "x"); // an interrupted save counts as a preset
    bank.file ("Drums/.DS_Store", "x");
    ASSERT_TRUE (juce::File (bank.folder ("Bass")).createSymbolicLink (juce::File (bank.folder ("Drums/Link")), false));

    countFolderContents (bank.folder ("Drums"), presets, others);
    EXPECT_EQ (presets, 4); // Kick Punch, Soft/Brush, Loud, the temporary file
    EXPECT_EQ (others, 1);
}

//==============================================================================================
// Every write made to fail: the operation reports it and the bank stays byte for byte.

struct FolderFaultCase
{
    std::string name;
    platform::FileOp op;
    std::function<void (BankOperationTest&)> act;
    juce::String expected;
};

class FolderWriteFaults : public BankOperationTest, public testing::WithParamInterface<FolderFaultCase>
{
};

TEST_P (FolderWriteFaults, ReportsAndLeavesTheBankAsItWas)
{
    star (bank.subGlue);
    expectFailureLeavesEverything (GetParam().op, platform::ScopedFileFault::anyPath(), GetParam().act, GetParam().expected);
    EXPECT_GE (inside (*browser).folderIndexOf (bank.folder ("Bass")), 0);
}

// Outside the macro: its own locals would shadow the lambdas' parameters.
const FolderFaultCase folderWriteFaultsCases[] = {
    FolderFaultCase { "NewFolderMkdir", platform::FileOp::open,
                      [] (BankOperationTest& t) { newFolderIn (t, "Bass", "Fresh"); },
                      "Could not create that folder (permissions?)" },
    FolderFaultCase { "RenameFolder", platform::FileOp::rename,
                      [] (BankOperationTest& t) { renameFolder (t, "Bass", "Low"); },
                      "Could not rename that folder to \"Low\". Something took that name just now, or the bank "
                      "refused the write." },
    FolderFaultCase { "DeleteTrashInfoOpen", platform::FileOp::open,
                      [] (BankOperationTest& t) { inside (*t.browser).deleteFolderConfirmed (t.bank.folder ("Bass")); },
                      "Could not move that folder to the Trash." },
    FolderFaultCase { "DeleteTrashInfoWrite", platform::FileOp::write,
                      [] (BankOperationTest& t) { inside (*t.browser).deleteFolderConfirmed (t.bank.folder ("Bass")); },
                      "Could not move that folder to the Trash." },
    FolderFaultCase { "DeleteTrashInfoFsync", platform::FileOp::fsync,
                      [] (BankOperationTest& t) { inside (*t.browser).deleteFolderConfirmed (t.bank.folder ("Bass")); },
                      "Could not move that folder to the Trash." },
    FolderFaultCase { "DeleteMoveIntoTheTrash", platform::FileOp::rename,
                      [] (BankOperationTest& t) { inside (*t.browser).deleteFolderConfirmed (t.bank.folder ("Bass")); },
                      "Could not move that folder to the Trash." }
};

INSTANTIATE_TEST_SUITE_P (FolderOperations, FolderWriteFaults, testing::ValuesIn (folderWriteFaultsCases), CaseName());
