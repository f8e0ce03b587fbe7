#pragma once

// Smooths the staircases of a coastline traced on a grid. Some of the full
// resolution coastline (around Miami and Tampa Bay, say) was digitised as
// steps of about 3 arc seconds, each along a row, a column or a diagonal of
// the grid: at harbour zoom they show as stairs tens of pixels high. Each
// corner between two such steps is cut (first at the middle of its edges,
// then at a quarter), so that a diagonal shore becomes a straight line and
// a bend a curve; no point moves more than a step. Other corners stay.
#include <utility>
#include <vector>

using CoastPoints = std::vector<std::pair<double, double>>; // (longitude, latitude), degrees

// ring is closed (its last point equals the first); so is the result.
CoastPoints smoothStaircase(const CoastPoints &ring);
