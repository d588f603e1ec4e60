#pragma once
// Fixed identity of the product and its maker.

#include <string>

namespace swt {

inline const std::string kSW_Code = "SWT4K20";
inline const std::string kSW_Desc = "EtherCAT Master / DeviceNet Master - Converter";
inline const std::string kSW_Version = "1.000";
inline const std::string kMakerName = "Velmora";
inline const std::string kDocumentCode = "MNT4K20";  // the manual's code, shown in About
inline const std::string kHardwareCode = "HDT4K20";  // the converter's, on the maker's download page
inline const std::string kSW_Title = kMakerName + " - Configurator SWT4K20 - EtherCAT Master / DeviceNet Master ";

// The maker's web site. Everything the program fetches or opens lies under it; tests replace it.
inline const std::string kMakerWebSite = "https://www.velmora.example";
inline const std::string kMakerHomePage = "/HOME/default.asp?frompg=SWT4K20";
// The site's address as the windows show it.
inline const std::string kMakerWebAddress = "velmora.example";

// Text written as the version comment after the root of the configuration files.
inline const std::string kFileVersionComment = "SW_VERSION = 1.000";

}  // namespace swt
