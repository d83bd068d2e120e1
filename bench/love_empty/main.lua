-- The empty program: draws nothing. Its second update comes after the first frame was presented,
-- as our game's first script Update does; it says so and quits. With the argument "fullscreen"
-- the window goes to desktop full screen once made, as our engine's start does.
local updates = 0
function love.load(args)
  if args[1] == "fullscreen" then love.window.setFullscreen(true, "desktop") end
end
function love.update()
  updates = updates + 1
  if updates == 2 then
    print("first frame presented")
    io.stdout:flush()
    love.event.quit()
  end
end
function love.draw() end
