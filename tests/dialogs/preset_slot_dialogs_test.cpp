// The device preset dialogs: slot and name choice of the save and recall dialogs, and the delete
// dialog's command, question and acknowledgement, through the message-box seam.
#include <gtest/gtest.h>

#include <cstring>

#include <QTimer>

#include "dialogs/preset_slot_dialogs.h"
#include "framework/framework.h"
#include "framework/testing/qt_test_app.h"
#include "link/link_state.h"
#include "resources/templates/preset_slot_ids.h"
#include "tests/support/kora_test.h"
#include "tests/support/queued_commands.h"

namespace {

// Slots 0 and 2 hold short names. Slot 6 is filled to all 20 bytes with no terminator. Every other
// slot is zeroed and reads as an empty name.
class PresetSlotDialogs : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        std::memset(m_names, 0, sizeof m_names);
        std::memcpy(m_names[0], "Factory", 7);
        std::memcpy(m_names[2], "Bass", 4);
        std::memcpy(m_names[6], "ABCDEFGHIJKLMNOPQRST", 20); // fills the slot, no terminator
    }
    PresetNameTable m_names;
};

// After setting the selection, the helper sends CBN_SELCHANGE itself, as a user's pick would.
void Choose(CDialogEx& dlg, int index) {
    dlg.GetDlgItemAs<CComboBox>(IDC_PRESET_SLOT)->SetCurSel(index);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_SLOT, CBN_SELCHANGE), 0);
}

void Click(CDialogEx& dlg, UINT id) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

QString NameField(CDialogEx& dlg) {
    return dlg.GetDlgItem(IDC_PRESET_NAME)->GetWindowText();
}

// With slot 2 current, the combo lists seven entries, shows "Default" for 0 and the number for 6,
// and selects slot 2 with its name.
TEST_F(PresetSlotDialogs, RecallShowsTheCurrentSlotAndReturnsTheChosenOne) {
    CImportModeDsp dlg(2, m_names);
    ASSERT_TRUE(dlg.Create());
    auto* combo = dlg.GetDlgItemAs<CComboBox>(IDC_PRESET_SLOT);
    ASSERT_EQ(combo->GetCount(), 7);
    EXPECT_EQ(combo->GetLBText(0), "Default");
    EXPECT_EQ(combo->GetLBText(6), "6");
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(NameField(dlg), "Bass");
    // The read-only name field asks its colours as a label and still gets grey on light grey.
    const QPalette field = dlg.GetDlgItem(IDC_PRESET_NAME)->Widget()->palette();
    EXPECT_EQ(field.color(QPalette::Text), QColor(153, 153, 153));
    EXPECT_EQ(field.color(QPalette::Base), QColor(204, 204, 204));
    // Picking slot 0 refills the name field from the table.
    Choose(dlg, 0);
    EXPECT_EQ(NameField(dlg), "Factory");
    Click(dlg, IDOK);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.GetSelectedSlot(), 0);
}

// The list holds slots 0 to 6, so slot 7 selects nothing. OK is disabled and a click on it is
// ignored until a slot is picked, in both the recall and the save dialogs.
TEST_F(PresetSlotDialogs, SlotSevenMeansNothingChosenUntilASlotIsPicked) {
    CImportModeDsp recall(7, m_names);
    ASSERT_TRUE(recall.Create());
    EXPECT_EQ(recall.GetDlgItemAs<CComboBox>(IDC_PRESET_SLOT)->GetCurSel(), -1);
    EXPECT_EQ(NameField(recall), "");
    EXPECT_FALSE(recall.GetDlgItem(IDOK)->IsWindowEnabled());
    Click(recall, IDOK);
    EXPECT_FALSE(recall.IsEnded());
    Choose(recall, 6);
    EXPECT_TRUE(recall.GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_EQ(NameField(recall), "ABCDEFGHIJKLMNOPQRST") << "a full slot is read to its 20th byte only";
    Click(recall, IDOK);
    EXPECT_EQ(recall.GetSelectedSlot(), 6);

    CSaveModeToDsp save(7, m_names);
    ASSERT_TRUE(save.Create());
    Click(save, IDOK);
    EXPECT_FALSE(save.IsEnded());
}

// Names longer than 10 characters raise a box containing "10" and keep the dialog open. Both the
// full 20-byte name and an 11-character typed name are refused; an empty name closes it.
TEST_F(PresetSlotDialogs, SaveTakesATypedNameOfAtMostTenCharacters) {
    CSaveModeToDsp dlg(2, m_names);
    ASSERT_TRUE(dlg.Create());
    Choose(dlg, 6);
    EXPECT_EQ(NameField(dlg), "ABCDEFGHIJKLMNOPQRST") << "shown whole on choosing it";
    Boxes().Expect("10", IDOK);
    Click(dlg, IDOK);
    EXPECT_FALSE(dlg.IsEnded()) << "must be shortened first";
    dlg.GetDlgItem(IDC_PRESET_NAME)->SetWindowText("Front Stage"); // 11: as the field could hold it
    Boxes().Expect("10", IDOK);
    Click(dlg, IDOK);
    EXPECT_FALSE(dlg.IsEnded());
    dlg.GetDlgItem(IDC_PRESET_NAME)->SetWindowText("");
    Click(dlg, IDOK);
    ASSERT_TRUE(dlg.IsEnded());
    // Starts at "x" so the check shows that GetPresetName overwrote it.
    QString name = "x";
    dlg.GetPresetName(name);
    EXPECT_EQ(name, "") << "an empty name is taken as it is";
    EXPECT_EQ(dlg.GetSelectedSlot(), 6);
}

class DeleteDialog : public PresetSlotDialogs {
  protected:
    void TearDown() override {
        TakeQueuedCommands();
        PresetSlotDialogs::TearDown();
    }
    QString Status(CDialogEx& dlg) { return dlg.GetDlgItem(IDC_PRESET_DELETE_STATUS)->GetWindowText(); }
};

// The command's second byte has one bit per chosen slot. Slots 0 and 2 give 1 + 4 = 0x05, and slot
// 1 alone gives 0x02. A No answer sends nothing.
TEST_F(DeleteDialog, SendsTheChosenSlotsOnlyAfterYes) {
    CDialogDelectModeDsp dlg;
    ASSERT_TRUE(dlg.Create());
    Click(dlg, IDC_PRESET_DELETE_SLOT1 + 0);
    Click(dlg, IDC_PRESET_DELETE_SLOT1 + 2);
    Boxes().Expect("Do you delect", IDNO);
    Click(dlg, IDOK);
    EXPECT_TRUE(TakeQueuedCommands().empty()) << "No sends nothing";
    Boxes().Expect("Do you delect", IDYES);
    Click(dlg, IDOK);
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x1B, 0x05, 0x00}}));
    EXPECT_FALSE(dlg.IsEnded()) << "the dialog stays open for another delete";

    Click(dlg, IDC_PRESET_DELETE_ALL);
    Boxes().Expect("Do you delect", IDYES);
    Click(dlg, IDOK);
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x1B, 0x3F, 0x00}}));
    // A second click on all clears the choice, so OK only sets the status text and sends nothing.
    Click(dlg, IDC_PRESET_DELETE_ALL); // all again: nothing chosen
    Click(dlg, IDOK);
    EXPECT_EQ(Status(dlg), "Please Check!");
    EXPECT_TRUE(TakeQueuedCommands().empty());
}

// Creating the dialog clears a stale acknowledgement, so SUCCESS shows only after this dialog's
// own delete.
TEST_F(DeleteDialog, SuccessIsShownOnlyForThisDelete) {
    g_deleteAck = 1; // left from a delete acknowledged after an earlier dialog closed
    CDialogDelectModeDsp dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(g_deleteAck.load(), 0);
    QApplication::processEvents();
    EXPECT_EQ(Status(dlg), " ");

    Click(dlg, IDC_PRESET_DELETE_SLOT1 + 1);
    Boxes().Expect("Do you delect", IDYES);
    Click(dlg, IDOK);
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x1B, 0x02, 0x00}}));
    g_deleteAck = 1; // the device acknowledges
    // The status changes from the event loop, so the test processes events until SUCCESS appears.
    EXPECT_TRUE(ProcessEventsUntil([&] { return Status(dlg) == "SUCCESS"; }));
    Click(dlg, IDC_PRESET_DELETE_SLOT1 + 3);
    EXPECT_EQ(Status(dlg), " ") << "a new choice blanks the status";
}

TEST_F(DeleteDialog, SlotButtonsTakeTheBitmapSizeAndQuitCloses) {
    for (int dpi : {96, 192}) {
        g_dpiX = dpi;
        CDialogDelectModeDsp dlg;
        bool quit = false;
        QTimer::singleShot(0, &dlg, [&] {
            const QSize slot = dlg.GetDlgItem(IDC_PRESET_DELETE_SLOT1)->Widget()->size();
            const QSize label = dlg.GetDlgItem(IDC_PRESET_DELETE_LABEL1)->Widget()->size();
            // The timer fires inside the modal loop. The slot button takes the skin bitmap's size
            // for the density, and its label is 6 pixels taller.
            EXPECT_EQ(slot, SkinBitmapSize(dpi == 96 ? 284 : 425));
            EXPECT_EQ(label, slot + QSize(0, 6));
            quit = true;
            Click(dlg, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(quit);
    }
}

} // namespace
