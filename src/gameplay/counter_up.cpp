/*
 * Adds up frame time into seconds, minutes and hours and writes them to a label.
 */
#include "gameplay/counter_up.h"

#include <string>

#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace game {

void CounterUp::UpdateTimerUI() {
    secondsCount += platform::Time::deltaTime();
    if (timerText) {
        timerText->text = std::to_string(hourCount) + "h:" + std::to_string(minuteCount) +
                          "m:" + std::to_string(static_cast<int>(secondsCount)) + "s";
    }
    // One unit rolls over per call: 59m 60s becomes 60m 0s here, and the next call makes it 1h 0m.
    if (secondsCount >= 60.0f) {
        secondsCount = 0.0f;
        minuteCount += 1;
    } else if (minuteCount >= 60) {
        hourCount += 1;
        minuteCount = 0;
    }
}

}  // namespace game
