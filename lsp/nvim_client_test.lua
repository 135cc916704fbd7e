-- Drives vesk-lsp through Neovim's own LSP client, set up by the file users
-- load (editors/nvim/vesk.lua): diagnostics of a broken script reach
-- vim.diagnostic, formatting lays a script out, go-to-definition jumps
-- from a "gsub" to its "subr" and rename changes a label everywhere. Run by nvim_client_test.sh; ends Neovim with status 0 when
-- every check holds, 1 otherwise (the reason on standard error).
local server = os.getenv('VESK_LSP')
local syntax = os.getenv('VESK_SYNTAX')
local folder = os.getenv('TEST_FOLDER')
local ready = false
dofile(os.getenv('VESK_NVIM_SETUP')).setup({
  cmd = { server, '--stdio' },
  root_dir = folder,
  syntax_file = syntax,
  on_init = function() ready = true end,
})

local function finish(status, text)
  if text then io.stderr:write(text .. '\n') end
  vim.cmd('cquit ' .. status)
end

local function check(condition, text)
  if not condition then finish(1, 'FAILED: ' .. text) end
end

local function write_file(path, lines)
  local file = assert(io.open(path, 'w'))
  file:write(table.concat(lines, '\n') .. '\n')
  file:close()
end

-- Opens `path` in a buffer of its own; the set-up starts a fresh client
-- for it (the one before was stopped).
local function open_with_client(path)
  ready = false
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local buffer = vim.api.nvim_get_current_buf()
  check(vim.bo[buffer].filetype == 'vesk', 'the file type is ' .. vim.bo[buffer].filetype)
  check(vim.wait(20000, function() return ready end, 20), 'the server did not answer initialize')
  local clients = vim.lsp.buf_get_clients(buffer)
  local client = next(clients)
  check(client ~= nil, 'no client is attached')
  return buffer, client
end

local function stop(client)
  vim.lsp.stop_client(client)
  check(vim.wait(20000, function() return vim.lsp.client_is_stopped(client) end, 20), 'the client did not stop')
end

local ok, err = pcall(function()
  -- A broken script: the second line's argument is a string, not a number.
  local broken = folder .. '/broken.vesk'
  write_file(broken, { 'outs "fine"', 'setv va00 gnam', 'outv 1' })
  local buffer, client = open_with_client(broken)
  check(vim.wait(20000, function() return #vim.diagnostic.get(buffer) > 0 end, 20),
        'no diagnostics arrived')
  local diagnostics = vim.diagnostic.get(buffer)
  check(#diagnostics == 1, 'expected one diagnostic, got ' .. #diagnostics)
  check(diagnostics[1].lnum == 1, 'diagnostic on line ' .. diagnostics[1].lnum .. ', expected 1')
  check(diagnostics[1].message == "Decimal r-value expected, got 'gnam'",
        'diagnostic message: ' .. diagnostics[1].message)
  stop(client)

  -- A clean script laid out badly: formatting lays it out.
  local messy = folder .. '/messy.vesk'
  write_file(messy, { 'scrp 1 2 3 4', '   doif va00 eq 1', 'outs   "a  b"', ' endi', 'endm' })
  buffer, client = open_with_client(messy)
  if vim.lsp.buf.format then
    vim.lsp.buf.format({ async = false, timeout_ms = 20000 })
  else
    vim.lsp.buf.formatting_sync(nil, 20000)
  end
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  local expected = { 'scrp 1 2 3 4', '\tdoif va00 eq 1', '\t\touts "a  b"', '\tendi', 'endm' }
  check(vim.deep_equal(lines, expected), 'formatted text: ' .. vim.inspect(lines))
  stop(client)

  -- A label: go to its definition, then rename it.
  local labels = folder .. '/labels.vesk'
  write_file(labels, { 'scrp 1 2 3 4', '  gsub up', '  outv 1', '  subr up', '  retn', 'endm' })
  buffer, client = open_with_client(labels)
  vim.api.nvim_win_set_cursor(0, { 2, 8 })
  vim.lsp.buf.definition()
  check(vim.wait(20000, function() return vim.api.nvim_win_get_cursor(0)[1] == 4 end, 20),
        'definition: the cursor is at ' .. vim.inspect(vim.api.nvim_win_get_cursor(0)))
  check(vim.api.nvim_win_get_cursor(0)[2] == 7, 'definition: column ' .. vim.api.nvim_win_get_cursor(0)[2])
  vim.lsp.buf.rename('climb')
  local renamed = { 'scrp 1 2 3 4', '  gsub climb', '  outv 1', '  subr climb', '  retn', 'endm' }
  check(vim.wait(20000, function()
    return vim.deep_equal(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), renamed)
  end, 20), 'renamed text: ' .. vim.inspect(vim.api.nvim_buf_get_lines(buffer, 0, -1, false)))
  stop(client)
end)
if not ok then finish(1, 'FAILED: ' .. tostring(err)) end
finish(0)
