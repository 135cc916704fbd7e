#include "enginesim/SampleWorld.h"

namespace enginesim {

// Scripts are written the way a person writes VESK: one command per line,
// blocks indented, a comment on top. Their source is what "outs sorc" shows.
const char kSampleWorld[] = R"(# The sample world: a lamp, critters, birds, food and a sign.
game Sample World
seed 1
births 25 16
pointer 5

#     family genus species timer lifespan
breed 1 1 100    10 0   kept
breed 2 13 5000  4  600 born
breed 2 13 5002  6  0   kept
breed 2 15 1000  3  400 born
breed 2 3 7      8  0   born
breed 3 1 4      0  0   kept

agent 1 1 100   400 50
agent 2 13 5000 100 300
agent 2 13 5000 160 320
agent 2 13 5000 220 280
agent 2 13 5002 500 350
agent 2 15 1000 200 100
agent 2 15 1000 600 120
agent 2 3 7     300 500
agent 2 3 7     340 520
agent 3 1 4     700 550

script 1 1 100 9
* Lamp: count the critters and poke one of them.
setv va00 0
enum 2 13 0
  addv va00 1
next
setv ov00 va00
setv game "critters" va00
rtar 2 13 5000
doif targ ne null
  mesg writ targ 1
endi
endscript

script 2 13 5000 9
* Critter: wander about, rest now and then.
addv ov00 1
doif ov00 ge 4
  setv ov00 0
  sets va00 "critter "
  adds va00 vtos unid
  adds va00 " rests\n"
  dbg: outs va00
  wait 3
else
  mvby rand -8 8 rand -8 8
endi
endscript

script 2 13 5000 1
* Critter: hop when poked.
mvby 0 -20
addv ov01 1
dbg: outs "hop\n"
endscript

script 2 13 5002 9
* Shy critter: keep away from the camera.
doif posx lt cmrx
  mvby -5 0
elif posx gt cmrx
  mvby 5 0
else
  mvby rand -5 5 0
endi
setv ov00 posx
subv ov00 cmrx
endscript

script 2 15 1000 9
* Bird: glide to the right and wrap round at the edge.
mvby 12 rand -2 2
doif posx gt 800
  mvto 0 posy
  addv ov00 1
  dbg: outs "bird wrapped\n"
endi
endscript

script 2 3 7 9
* Food: rot slowly; gone when rotten.
addv ov00 1
doif ov00 gt 12
  dbg: outs "food rotted\n"
  kill ownr
endi
endscript
)";

}  // namespace enginesim
