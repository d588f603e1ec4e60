#pragma once
// Communication parameters dialog: the converter's Ethernet identity and addresses, the EtherCAT
// master options, its own DeviceNet node and the PLC option, kept in ParGen.xml of the active
// configuration. A view over swt::ParGen: the file, the defaults and the check live in core.

#include <array>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "LangForms.h"
#include "Widgets.h"
#include "pargen/ParGen.h"
#include "util/Loaded.h"

namespace swt::app {

// A collapsible section: a header showing the caption and an expanded/collapsed image, and below
// it a content area whose controls stand at fixed pixel positions.
class TCategoryPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeaderHeight = 26;

  TCategoryPanel(QWidget* parent, const char* objectName);

  // Parent of the section's controls; (0, 0) is the content's top left, just below the header.
  QWidget* Content() const { return content_; }
  QPushButton* Header() const { return header_; }

  void SetCaption(const QString& caption) { header_->setText(caption); }
  QString Caption() const { return header_->text(); }

  // Height when expanded, header included.
  void SetFullHeight(int height);
  int FullHeight() const { return fullHeight_; }

  bool Collapsed() const { return collapsed_; }
  void SetCollapsed(bool collapsed);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Apply();
  QPushButton* header_;
  QWidget* content_;
  int fullHeight_ = kHeaderHeight;
  bool collapsed_ = false;
};

class TFParGen : public QDialog, public ILangForm {
  Q_OBJECT
 public:
  explicit TFParGen(QWidget* parent = nullptr);
  ~TFParGen() override;

  void FormShow();
  void Set_Lang() override;
  void Order_TAB_Panels();
  void Move_GroupBoxs();
  void RePosition_Object_Ethernet_Connection();
  void RePosition_Object_EtherCAT_Master();
  void RePosition_Object_DeviceNet_Master();
  void RePosition_Object_Ethernet();
  void RePosition_Object_PLC();
  // The check on OK: shows the first failure and returns false.
  bool Controllo_Dati();
  void Btn_OKClick();
  void Btn_CancelClick();
  void L_PLC_DiownloadClick();
  // The wheel rule of the window: true when the event is taken (the pointer lies inside the
  // sections' visible area); `angleDelta` in eighths of a degree as Qt gives it.
  bool FormMouseWheel(const QPoint& globalPos, int angleDelta);

  // The values the controls show, as the file keeps them.
  ParGen ControlValues() const;
  void ShowValues(const ParGen& p);

  bool Modified() const { return modified_; }

  TitlePanel Title;
  QScrollArea* CPG_Sections = nullptr;
  TCategoryPanel* CP_Ethernet_Connection = nullptr;
  TCategoryPanel* CP_EtherCAT_Master = nullptr;
  TCategoryPanel* CP_DeviceNet_Master = nullptr;
  TCategoryPanel* CP_Ethernet = nullptr;
  TCategoryPanel* CP_PLC = nullptr;
  ButtonPanel Buttons;

  // 1. Ethernet Connection
  QLabel* L_EthConn_Device_Name = nullptr;
  QLineEdit* E_EthConn_Device_Name = nullptr;
  QCheckBox* CB_EthConn_En_DHCP_Cable = nullptr;
  QCheckBox* CB_EthConn_En_DHCP_WiFi = nullptr;
  QCheckBox* CB_EthConn_Enable_DNS = nullptr;
  QLabel* L_EthConn_Pri_DNS = nullptr;
  std::array<QLineEdit*, 4> E_EthConn_Pri_DNS_IP{};
  QLabel* L_EthConn_Sec_DNS = nullptr;
  std::array<QLineEdit*, 4> E_EthConn_Sec_DNS_IP{};
  // 2. EtherCAT Master
  QCheckBox* CB_EtherCAT_Master_Clear_Data_On_Fault = nullptr;
  QCheckBox* CB_EtherCAT_Master_Auto_Reset_On_Fails = nullptr;
  // 3. DeviceNet Master
  QLabel* L_DeviceNet_Master_IDDevice = nullptr;
  QLineEdit* E_DeviceNet_Master_IDDevice = nullptr;
  QLabel* L_DeviceNet_Master_Baudrate = nullptr;
  QComboBox* CB_DeviceNet_Master_Baudrate = nullptr;
  // 4. Ethernet
  QLabel* L_Ethernet_IP = nullptr;
  std::array<QLineEdit*, 4> E_Ethernet_IP{};
  QLabel* L_Ethernet_SM = nullptr;
  std::array<QLineEdit*, 4> E_Ethernet_SM{};
  QCheckBox* CB_Ethernet_En_GAT = nullptr;
  std::array<QLineEdit*, 4> E_Ethernet_GAT{};
  QLabel* L_Ethernet_TCP_Port = nullptr;
  QLineEdit* E_Ethernet_TCP_Port = nullptr;
  QLabel* L_Ethernet_UDP_Port = nullptr;
  QLineEdit* E_Ethernet_UDP_Port = nullptr;
  // 5. PLC
  QCheckBox* CB_PLC_Enable = nullptr;
  QLabel* L_PLC_Type = nullptr;
  QComboBox* CB_PLC_Type = nullptr;
  QLabel* L_PLC_Diownload = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormCreate();
  void On_Change();
  void On_Click(QObject* sender);
  // The dot key in an address octet: focus moves along the chain; the dot is never typed.
  void KeyPress(QLineEdit* edit);
  void ShowFailure(const CheckFailure& failure);
  QWidget* Control(ParGenValue v) const { return controls_[static_cast<size_t>(v)]; }

  std::array<QWidget*, kParGenCount> controls_{};
  std::map<QLineEdit*, QLineEdit*> dotNext_;  // nullptr: end of the chain
  bool modified_ = false;
  // The file on disk could not be read; it is kept as a backup before OK replaces it.
  SaveTarget target_;
  int wheelRemainder_ = 0;
};

}  // namespace swt::app
