#include "foundation/errors.h"

#include <utility>

namespace tamrel {

TamrelException::TamrelException(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

ArgumentException::ArgumentException(const QString& message, QString argumentName,
                                     QString invalidValue)
    : TamrelException(message),
      argumentName_(std::move(argumentName)),
      invalidValue_(std::move(invalidValue)) {}

}  // namespace tamrel
