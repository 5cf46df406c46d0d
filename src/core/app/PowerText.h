#pragma once

#include <cstdint>
#include <string>

// The power part of the strip: "A", "A(80%)", "B55%" and so on.
std::u16string PowerText(std::uint8_t acLineStatus, std::uint8_t batteryPercent,
                         std::uint32_t batteryLifeTime, std::uint32_t batteryFullLifeTime);
