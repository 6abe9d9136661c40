#pragma once

namespace game {

// Pays `coins` for a rewarded video watched to the end into the live save record (stopping at
// the top of the balance) and saves at once. Nothing without a live record. Main thread.
void PayVideoCoins(int coins);

}  // namespace game
