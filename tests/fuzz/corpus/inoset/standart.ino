2
"weapon"
2
"damage"
"range"
"potion"
2
"heal"
"price"
2
"sword"
"12"
"1"
"bow"
"7"
"8"
"spear"
"9"
"2"
1
"small potion"
"20"
"5"
"big potion"
"60"
"12"
