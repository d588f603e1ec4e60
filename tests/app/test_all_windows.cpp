// Rules that hold for every window of the program, checked over whatever windows it creates: a
// window added later is covered without touching this file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "GuiTestSupport.h"
#include "LangForms.h"
#include "Shell.h"
#include "TGrid.h"
#include "UFabbroFirmWare.h"
#include "core/EtherCATTestSupport.h"
#include "devicenet/DNetNet.h"
#include "settings/Settings.h"

namespace swt::testing {
namespace {

namespace fs = std::filesystem;
using app::G;
using app::TFFabbroFirmWare;
using app::TGrid;

// The program as it starts: its main window with a configuration open, and every window it
// creates at start-up.
class AllWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path projects = exe_.path() / "PROJECTS";
    for (const char* name : {"Plant A", "Plant B", "Plant C"}) fs::create_directories(projects / name / "bin");
    Settings st;
    st.Project_Name = "Plant A";
    ASSERT_TRUE(WriteSettings(exe_.path() / "Fabbro.xml", st).ok());
    ASSERT_TRUE(devicenet::WriteDNetNet(projects / "Plant A" / "DNETM_Net.xml",
                                        {{"3", "4", "2", "Valve island"}, {"7", "2", "2", "Drive 1"}})
                    .ok());
    // One EtherCAT slave, so that the EtherCAT master dialog has cells to edit.
    const fs::path plant = projects / "Plant A";
    ASSERT_TRUE(ethercat::MakeEsiFilesDir(plant).ok());
    WriteText(ethercat::EsiFilesDir(plant) / "test.xml", kEtherCATTestEsi);
    ethercat::DevList slaves;
    slaves.push_back(ethercat::MakeSlave(
        ethercat::ImportEsiFile(plant, ethercat::EsiFilesDir(plant) / "test.xml", TextTable()), 0));
    ASSERT_TRUE(ethercat::WriteEtherCATMaster(plant / "EtherCAT_Master.xml", slaves).ok());
    main_ = std::make_unique<TFFabbroFirmWare>(exe_.path());
    main_->CreateForms();
    G().enable_jump_field_tables = false;
    G().Double_Click_Auto_Size = false;
  }
  void TearDown() override {
    main_.reset();
    G().Project_Dir.clear();
    G().Project_Name.clear();
    app::Set_Files();
  }

  // Every dialog the program created: the main window's children, and the windows of their own
  // that it keeps (no parent).
  QList<QDialog*> Dialogs() const {
    QList<QDialog*> out = main_->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d && !d->parentWidget()) out << d;
    }
    return out;
  }

  static void Show(QWidget* w) {
    ScriptedMessages none;  // the scratch files load without a report
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << w->objectName().toStdString();
    QApplication::processEvents();
  }

  TempDir exe_;
  std::unique_ptr<TFFabbroFirmWare> main_;
};

// Makes the page holding `w` the current one of every stack above it (tab pages).
void Reveal(QWidget* w) {
  for (QWidget* child = w; child && !child->isWindow(); child = child->parentWidget()) {
    if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget())) stack->setCurrentWidget(child);
  }
}

// Everything the user can change in a window, as text.
QStringList Snapshot(const QWidget* window) {
  QStringList out;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    const QString name = w->objectName() + QLatin1Char('=');
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
      out << name + e->text();
    } else if (auto* c = qobject_cast<const QCheckBox*>(w)) {
      out << name + (c->isChecked() ? "on" : "off");
    } else if (auto* b = qobject_cast<const QComboBox*>(w)) {
      out << name + QString::number(b->currentIndex());
    } else if (auto* l = qobject_cast<const QListWidget*>(w)) {
      out << name + QString::number(l->count()) + "/" + QString::number(l->currentRow());
    } else if (auto* t = qobject_cast<const TGrid*>(w)) {
      for (int r = 1; r < t->RowCount(); ++r)
        for (int col = 0; col < t->ColCount(); ++col) out << name + t->Cells(col, r);
    }
  }
  return out;
}

// Changes everything the user can change.
void EditEverything(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isEnabled()) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setText(e->text() + "7");
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
      c->setChecked(!c->isChecked());
    } else if (auto* b = qobject_cast<QComboBox*>(w)) {
      if (b->count() > 1) b->setCurrentIndex((b->currentIndex() + 1) % b->count());
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
      if (l->count() > 1) l->setCurrentRow((l->currentRow() + 1) % l->count());
    } else if (auto* t = qobject_cast<TGrid*>(w)) {
      for (int col = 0; col < t->ColCount(); ++col) {
        if (t->Kind(col) != app::CellKind::Edit) continue;
        for (int r = 1; r < t->RowCount() && r <= 3; ++r) t->SetCells(col, r, t->Cells(col, r) + "7");
      }
    }
  }
}

TEST_F(AllWindows, RestoringAMinimisedDialogKeepsTheUsersEdits) {
  const QList<QDialog*> dialogs = Dialogs();
  ASSERT_GE(dialogs.size(), 6);
  for (QDialog* d : dialogs) {
    SCOPED_TRACE(d->objectName().toStdString());
    Show(d);
    EditEverything(d);
    const QStringList edited = Snapshot(d);

    // Restoring sends the dialog a spontaneous show event: no reload.
    d->showMinimized();
    QApplication::processEvents();
    d->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(Snapshot(d), edited);

    // A real showing still reloads (and so the edits above were seen by the snapshot).
    d->hide();
    Show(d);
    if (!edited.isEmpty()) {
      EXPECT_NE(Snapshot(d), edited);
    }
    d->hide();
  }
}

TEST_F(AllWindows, EnterOnATableNeverPressesADialogButton) {
  int tables = 0;
  for (QDialog* d : Dialogs()) {
    const QList<TGrid*> grids = d->findChildren<TGrid*>();
    if (grids.isEmpty()) continue;
    SCOPED_TRACE(d->objectName().toStdString());
    // Where a table takes keys, no button is a default one, automatic or not.
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
      EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    }
    Show(d);
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
      clicks.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
    for (TGrid* t : grids) {
      if (t->RowCount() < 2) continue;
      SCOPED_TRACE(t->objectName().toStdString());
      ++tables;
      Reveal(t);
      t->setFocus();
      t->SetCurrentCell(t->ColCount() - 1, 1);
      ASSERT_FALSE(t->IsEditing());
      ScriptedMessages none;  // no question to delete a row, no check failure
      QTest::keyClick(t, Qt::Key_Return);
      QTest::keyClick(t, Qt::Key_Enter, Qt::KeypadModifier);
      EXPECT_TRUE(d->isVisible());
      for (const auto& spy : clicks) EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
    }
    d->hide();
  }
  EXPECT_GE(tables, 4) << "the DeviceNet list and the offset dialog's three tables";
}

// What a screen reader says for a control: its caption, or its hint where it has none.
TEST_F(AllWindows, EveryControlIsNamedForScreenReaders) {
  auto check = [](QWidget* window) {
    SCOPED_TRACE(window->objectName().toStdString());
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                           qobject_cast<QComboBox*>(w) ||
                           (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w));
      if (!control || w->window() != window || !w->isVisibleTo(window)) continue;
      ++controls;
      const std::string id = w->objectName().toStdString();
      EXPECT_FALSE(id.empty()) << "a control without its own name in " << window->objectName().toStdString();
      // On Linux a drop-down list tells its current item as its name and its own name through
      // its label relation; elsewhere the interface's name is the widget's accessible name.
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(a, nullptr) << id;
      const QString name = qobject_cast<QComboBox*>(w) ? w->accessibleName() : a->text(QAccessible::Name);
      EXPECT_FALSE(name.trimmed().isEmpty()) << id;
      auto* b = qobject_cast<QAbstractButton*>(w);
      const QString caption = b ? b->text() : QString();
      if (!caption.isEmpty()) {
        EXPECT_EQ(name, caption) << id;
      } else if (!w->toolTip().isEmpty()) {
        EXPECT_EQ(name, w->toolTip()) << id;
      }
    }
    EXPECT_GT(controls, 0);
  };
  check(main_.get());
  for (QDialog* d : Dialogs()) check(d);

  // The names follow the language.
  G().LangStrings.Set(14, "Chiudi il configuratore");
  G().LangStrings.Set(1621, "Primo byte");
  app::SetLangOfAllForms();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(main_->Btn_Close)->text(QAccessible::Name),
            QString("Chiudi il configuratore"));
  auto* ip1 = main_->findChild<QLineEdit*>("E_IP1");
  ASSERT_NE(ip1, nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(ip1)->text(QAccessible::Name), QString("Primo byte"));
  G().LangStrings = TextTable();
}

}  // namespace
}  // namespace swt::testing
