#pragma once
// Cultures: the number symbols, casing and locale of a named culture ("el-GR"), of the invariant culture
// and of the device's culture, read from ICU. A Culture is immutable and lives for the whole run, so a
// reference to one stays valid; every function is thread-safe.

#include <string>
#include <string_view>
#include <vector>

namespace tovak::game {

class Culture {
 public:
  // Culture-independent: ASCII digits, "." decimal point, "," group separator, English names.
  static const Culture& Invariant();
  // A culture by its BCP 47 name ("el-GR", "en-US", "el"); "" is the invariant culture. An unknown name
  // fails with std::invalid_argument "Culture is not supported: <name>".
  static const Culture& Get(std::string_view name);
  // The device's culture: ICU's default locale at start-up (the C/POSIX locale counts as invariant)
  // until SetCurrent. The system itself never changes it; the app and tests may.
  static const Culture& Current();
  static void SetCurrent(std::string_view name);
  // Back to the device's culture.
  static void ResetCurrent();

  const std::string& Name() const { return name_; }
  bool IsInvariant() const { return name_.empty(); }
  // The ICU locale id this culture reads its data from ("el_GR"; "en_US_POSIX" for the invariant culture).
  const std::string& IcuLocaleId() const { return icu_id_; }

  const std::string& DecimalSeparator() const { return decimal_separator_; }
  const std::string& GroupSeparator() const { return group_separator_; }
  // Digits per group from the decimal point leftwards; the last size repeats, 0 ends grouping.
  const std::vector<int>& GroupSizes() const { return group_sizes_; }
  const std::string& NegativeSign() const { return negative_sign_; }
  const std::string& PositiveSign() const { return positive_sign_; }
  const std::string& PercentSymbol() const { return percent_symbol_; }
  const std::string& PerMilleSymbol() const { return per_mille_symbol_; }
  const std::string& NaNSymbol() const { return nan_symbol_; }
  const std::string& PositiveInfinitySymbol() const { return positive_infinity_; }
  const std::string& NegativeInfinitySymbol() const { return negative_infinity_; }
  // Decimals of the "F" and "N" formats when no precision is given.
  int NumberDecimalDigits() const { return number_decimal_digits_; }

  // Simple (one code point to one code point) case mapping with this culture's rules: Turkish and
  // Azerbaijani dotted and dotless i; every other culture maps as the invariant one.
  char32_t ToUpper(char32_t c) const;
  char32_t ToLower(char32_t c) const;

  Culture(const Culture&) = delete;
  Culture& operator=(const Culture&) = delete;

 private:
  Culture() = default;
  static const Culture* Load(const std::string& name);

  std::string name_;
  std::string icu_id_;
  std::string decimal_separator_ = ".";
  std::string group_separator_ = ",";
  std::vector<int> group_sizes_{3};
  std::string negative_sign_ = "-";
  std::string positive_sign_ = "+";
  std::string percent_symbol_ = "%";
  std::string per_mille_symbol_ = "\u2030";
  std::string nan_symbol_ = "NaN";
  std::string positive_infinity_ = "Infinity";
  std::string negative_infinity_ = "-Infinity";
  int number_decimal_digits_ = 2;
  bool turkic_casing_ = false;
};

}  // namespace tovak::game
