-- A workload for the profiled Lua interpreter: tables, strings, closures,
-- coroutines, sorting, pattern matching and a little recursion, so the
-- interpreter's parser, virtual machine, garbage collector and libraries all run.
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end

local words = {}
for i = 1, 20000 do
  words[#words + 1] = string.format("w%05d-%s", (i * 7919) % 20000, string.rep("x", i % 7))
end
table.sort(words)

local counts = {}
for _, w in ipairs(words) do
  local key = w:match("^w(%d%d)")
  counts[key] = (counts[key] or 0) + 1
end

local text = table.concat(words, " ")
local n = 0
for _ in text:gmatch("x+") do n = n + 1 end
text = text:gsub("w(%d+)", function(d) return "W" .. (tonumber(d) % 97) end)

local gen = coroutine.wrap(function()
  for i = 1, 50000 do coroutine.yield(i * i % 1009) end
end)
local sum = 0
for _ = 1, 50000 do sum = sum + gen() end

local objects = {}
for i = 1, 30000 do objects[i] = { id = i, name = tostring(i), next = objects[i - 1] } end
objects = nil
collectgarbage()

local chunk = load("local a = 0 for i = 1, 100000 do a = a + math.sin(i) * math.floor(i / 3) end return a")
print(fib(24), n, #text, sum, chunk(), math.max(table.unpack({ 3, 9, 4 })))
