/*
 * Keeps one process-wide list of text-table windows, sorted by LangOrder, and calls Set_Lang on
 * each window in that order. The sort is stable, so windows with the same order keep the order in
 * which they registered.
 */
#include "LangForms.h"

#include <algorithm>
#include <vector>

namespace swt::app {

namespace {
struct Entry {
  LangOrder order;
  ILangForm* form;
};
std::vector<Entry>& Registry() {
  static std::vector<Entry> r;
  return r;
}
}  // namespace

void RegisterLangForm(LangOrder order, ILangForm* form) {
  auto& r = Registry();
  r.push_back({order, form});
  std::stable_sort(r.begin(), r.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
}

void UnregisterLangForm(ILangForm* form) {
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [form](const Entry& e) { return e.form == form; }), r.end());
}

void SetLangOfAllForms() {
  // The loop runs over a copy. A Set_Lang that registers or unregisters a window therefore changes
  // the list only for the next switch.
  const std::vector<Entry> copy = Registry();
  for (const Entry& e : copy) e.form->Set_Lang();
}

}  // namespace swt::app
