#pragma once
// Windows that take their texts from the text table register here; a language switch re-runs
// Set_Lang of every registered window, in a fixed order.

namespace swt::app {

class ILangForm {
 public:
  virtual ~ILangForm() = default;
  virtual void Set_Lang() = 0;
};

// The order in which a language switch reaches the windows.
enum class LangOrder {
  Main,
  New_Project,
  OpenConf,
  SoftOptions,
  Boot,
  ParGen,
  DNet,
  DefOffset,
  EtherCATMaster,
  EtherCATMaster_SelectDev,
  EtherCATMaster_Slots,
  EtherCATMaster_PDO_Mapping,
  EtherCATMaster_PDO_Map_Insert,
  DataArray,
};

void RegisterLangForm(LangOrder order, ILangForm* form);
void UnregisterLangForm(ILangForm* form);
// Set_Lang of every registered window, in LangOrder.
void SetLangOfAllForms();

}  // namespace swt::app
