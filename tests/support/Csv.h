#pragma once
// A strict reader of RFC 4180 text, for tests that compare CSV files as rows: records end with
// CRLF, fields with a comma, a quote, CR or LF are quoted and their quotes doubled. Anything else
// (a bare LF, a quote inside an unquoted field, text after a closing quote) is refused, so a test
// fails on a file a spreadsheet would misread. Header-only and free of Qt.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swt::testing {

using CsvRows = std::vector<std::vector<std::string>>;

inline std::optional<CsvRows> ParseCsv(std::string_view text) {
  CsvRows rows;
  std::vector<std::string> row;
  std::string field;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    if (text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= n) return std::nullopt;  // no closing quote
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    } else {
      while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') return std::nullopt;
        field += text[i++];
      }
    }
    if (i < n && text[i] == ',') {
      row.push_back(std::move(field));
      field.clear();
      ++i;
      continue;
    }
    if (i + 1 < n && text[i] == '\r' && text[i + 1] == '\n') {
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      i += 2;
      continue;
    }
    if (i >= n) break;
    return std::nullopt;  // a bare CR or LF, or text after a closing quote
  }
  // The last record must end with CRLF too.
  if (!row.empty() || !field.empty()) return std::nullopt;
  return rows;
}

}  // namespace swt::testing
