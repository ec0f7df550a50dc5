#pragma once
#include <optional>
#include <string>
#include <vector>

// What sets one kind of player apart from another, as numbers and habits. The autopilot runs
// one set of decisions for every skill; these say how quick, careful and knowing it is.
struct Skill {
    std::string name;

    // Seconds between two looks at the game (drawn afresh each time when they differ).
    double reactionMin = 0.25, reactionMax = 0.25;

    // Seconds it remembers a moving thing (an enemy, a warrior) where it last saw it.
    double memory = 4;
    // Knows the level's fixed places (the areas, the pads, the field and its plants) from games
    // before; else it learns them as they come into view.
    bool knowsTheLevel = true;
    // Seconds after which a wheat plant out of view is expected to have a piece waiting again.
    double fieldRecheck = 20;

    // Keeping alive.
    float hurtShare = 0.5f;      // steps back from enemies in reach at or below this share of its hit points
    bool runsWhenExposed = true; // keeps out of fire while no warrior or barrier stands
    float reachMargin = 5;       // metres beyond the enemies' shooting distance it counts as in reach
    bool readsThreats = false;   // sees which enemies would come for it, not only how near they are
    bool mindsWaves = true;      // brings the pieces home when the countdown runs low

    // Selling: a player who counts sells once the pieces pay for the next thing the pads can
    // make; one who does not sells a load of loadMin .. loadMin + loadSpan - 1 pieces that it
    // picks for each trip.
    bool countsPrice = true;
    bool countsPile = false;     // counts the money already waiting on the pile too
    int loadMin = 6, loadSpan = 10;

    // Harvesting: weighs the heaps lying about against the trees by pieces per second (else it
    // goes for the nearest tree and picks up what lies within pickUpNear metres).
    bool weighsHeaps = true;
    bool countsTripBack = false;  // adds half the trip back to the sell area to the cost
    float pickUpNear = 5;

    // Money and pads.
    bool takesJustEnough = false;  // takes from the pile only what the next pad asks
    bool fillsBarriers = false;    // fills every barrier slot once two warriors stand
    bool avoidsPads = true;        // walks round the pads it does not mean to pay
    bool takesIdlePile = false;    // takes money from the pile though nothing can be made

    // The shop: the rows it buys in order (none: it never shops); the cheapest of them first
    // or the first that gold buys; once one of the first shopRowsFirst rows is bought the rest
    // wait; and the least time between two taps.
    std::vector<int> shopOrder;
    bool shopCheapestFirst = true;
    int shopRowsFirst = 5;
    double tapGap = 0.4;

    // Drifting off: now and then it walks a random way for a moment.
    bool wanders = false;
    // Lets go of the stick while it stands, and presses anywhere within pressSpread pixels of
    // the stick's home when it walks again.
    bool liftsWhenStill = false;
    float pressSpread = 0;

    // Plays only what the guide shows while it shows something, and shops only once the guide
    // has taken it to the shop.
    bool followsGuide = false;

    // "newcomer", "novice", "good" or "expert"; nullopt for anything else.
    static std::optional<Skill> Named(const std::string& name);
    // The names Named knows, for messages.
    static const char* Names();
};
