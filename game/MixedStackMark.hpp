#ifndef GREATGULP_MIXEDSTACKMARK_HPP
#define GREATGULP_MIXEDSTACKMARK_HPP

#include <memory>
#include <vector>

class CLittle;

/// The warning over a stack that carries warriors of more than one colour: such a stack is served
/// whole, so one eater would get a warrior it does not want. It shows the emblems of the colours in
/// the stack on a red-edged plate above the top rider, while the stack stands and while it is
/// carried. Drawing only: play never reads it.

/// The colours of the stack standing on `bottom`, each once, from the bottom up, when there are two
/// or more of them; empty for a stack of one colour (or a lone warrior).
std::vector<int> MixedStackColours(const CLittle& bottom);

/// Draws the mark over every mixed stack among `warriors` (the game's warriors, not owned).
void DrawMixedStackMarks(const std::vector<std::unique_ptr<CLittle>>& warriors);

#endif
