// `lunovis score --sightings FILE`: every criterion held against recorded
// sightings of the young crescent, the confusion matrix of its naked-eye
// verdict against them.
#pragma once

#include "app/commands/command_line.h"

namespace lunovis::commands {

extern const Command scoreCommand;

}  // namespace lunovis::commands
