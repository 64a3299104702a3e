// The game's state as JSON, with the field names the game itself uses.
#pragma once

#include <nlohmann/json.hpp>

namespace salvo {
class Form1;
}

namespace salvo::headless {

/// The match state after the pass last run.
nlohmann::json DescribeState(const Form1& form);

}  // namespace salvo::headless
