#pragma once
// Reads EtherCAT_Master.xml into the records of the image's EtherCAT block: the enabled slaves
// (Enable exactly "True"), in file order, with their PDOs and entries, and for a slave with a CoE
// element its settings, EDS file name, enabled objects (Enable exactly "1") and init commands.
//
// The file is read by element names only, independently of the configuration dialog's reader:
// the ESI files are not needed. Every value is taken on its own by the integer text rule (the
// number text rule, with "#x", for indexes, sizes and sync manager values; never for the four
// identity fields), and a value that is no number takes its field's default. Lists are the
// element children of their list element by position, whatever their names; comments and stray
// text are no records.
//
// What the block needs and the file's writer always writes must be there: a missing element is
// refused with a message naming the file, the place (EtherCAT_Device 2 > ProcessData_List_Input >
// ProcessData_Input 1 > ...) and the element. A disabled slave or a disabled CoE object is not
// read beyond its Enable.
//
// The addresses and counts of the records are left to LayOutEtherCATBlock.

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "image/EtherCATBlock.h"
#include "util/Result.h"

namespace swt {

// `fileName` names the file in the messages.
Result<std::vector<TEtherCAT_Master_Device>> ReadEtherCATBlockSlaves(const pugi::xml_document& doc,
                                                                     const std::string& fileName);

}  // namespace swt
