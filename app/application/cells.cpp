/*
 * Makes reading a service cell that nobody provided fail loudly, naming the missing service.
 */
#include "application/cells.h"

#include <stdexcept>
#include <string>

namespace corvina {

void missingService(std::string_view name) {
    throw std::logic_error("state container: no " + std::string(name) +
                           " was provided (the composition root provides it)");
}

}  // namespace corvina
