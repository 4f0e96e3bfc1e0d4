/*
 * Composes the Russian texts for a report area that has reached its line limit, one as a message
 * and one as a closing report line, and for a protocol that could not be saved.
 */
#include "desktop/window_texts.hpp"

namespace desktop {

std::string reportAreaFullMessage(std::uint64_t limit) {
  return "Достигнут предел окна отчета (строк: " + std::to_string(limit) +
         "), расчет прерван. Без предела отчет выводит primecheck-cli";
}

std::string reportAreaCutLine(std::uint64_t limit) {
  return "Расчет прерван: достигнут предел окна отчета (строк: " + std::to_string(limit) + ")";
}

std::string saveFailedMessage(std::string_view path, std::string_view reason) {
  std::string message = "Не удалось сохранить протокол в файл ";
  message += path;
  message += ": ";
  message += reason;
  return message;
}

}  // namespace desktop
