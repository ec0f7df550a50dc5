#pragma once

// Tree, Trunk, Wheat, the collect, sell and spawn areas, coins and their timer.
void RegisterEconomyComponents();
