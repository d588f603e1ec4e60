// TEMPORARY stand-in for the PLC software download, which is built on its own branch; this file
// goes away when that branch is merged. It does nothing, so the link can be wired up meanwhile.

#include "PlcDownload.h"

namespace swt::app {

void PLC_Software_Download(QWidget* /*parent*/) {}

}  // namespace swt::app
