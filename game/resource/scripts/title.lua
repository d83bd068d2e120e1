-- The title scene's greeting.
function Start()
    Console.WriteLine("[Title] Welcome to Vessin")
end
