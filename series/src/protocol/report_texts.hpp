// The protocol's fixed texts, blanks included. Several differ only by a trailing blank
// (the prime line of factor mode ends with one, the plain one does not).
#pragma once

#include <string_view>

namespace series::texts {

inline constexpr std::string_view kHeaderRule = " ----------------------------------------------- ";
inline constexpr std::string_view kHeaderTitle = " Протокол работы программы ";
inline constexpr std::string_view kSeriesNumber = "Число - ";
inline constexpr std::string_view kNumber = "Число ";
inline constexpr std::string_view kPrime = " - простое";
inline constexpr std::string_view kPrimeInFactorMode = " - простое ";
inline constexpr std::string_view kCompositeWithDivisors = " - составное с делителями - ";
inline constexpr std::string_view kAnd = " и ";
inline constexpr std::string_view kHasPrimeFactors = " имеет простые делители: ";
inline constexpr std::string_view kFactorGap = "  ";
inline constexpr std::string_view kPrimeLikeCount = "Похожих на простые числа из выборки - ";
inline constexpr std::string_view kFailedCount = "Чисел, не прошедших проверку - ";
inline constexpr std::string_view kFailureShare = "Исключений - ";
inline constexpr std::string_view kPercent = " % ";
inline constexpr std::string_view kStopped = "Расчет остановлен: обработано чисел - ";
inline constexpr std::string_view kStoppedOutOf = " из ";

}  // namespace series::texts
