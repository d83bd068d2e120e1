-- A guard that walks its route and rests at each end; the AI state machine (the states Patrol and
-- Wait) moves it. The states read the route and the pace from here.
PatrolRoute = { "East", "West" }
PatrolSpeed = 2.5
RestSeconds = 1.0
