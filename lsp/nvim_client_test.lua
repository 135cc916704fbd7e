-- Drives vesk-lsp through Neovim's own LSP client, set up by the very
-- snippet the README gives users (editor/nvim-vesk-lsp.lua): diagnostics of
-- a broken script reach vim.diagnostic, and formatting through the client
-- lays a script out. Run by nvim_client_test.sh; ends Neovim with status 0
-- when every check holds, 1 otherwise (the reason on standard error).
local server = os.getenv('VESK_LSP')
local syntax = os.getenv('VESK_SYNTAX')
local folder = os.getenv('TEST_FOLDER')
local snippet = os.getenv('VESK_NVIM_SNIPPET')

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

-- Opens `path` in a buffer of its own; the snippet's FileType handler
-- attaches the server, which must answer initialize.
local function open_with_client(path)
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local buffer = vim.api.nvim_get_current_buf()
  check(vim.bo[buffer].filetype == 'vesk', 'the file type is "' .. vim.bo[buffer].filetype .. '", not vesk')
  local client = nil
  check(vim.wait(20000, function()
    for _, c in pairs(vim.lsp.buf_get_clients(buffer)) do client = c end
    return client ~= nil and client.initialized == true
  end, 20), 'no initialized client attached to the buffer')
  return buffer, client.id
end

local ok, err = pcall(function()
  vim.g.vesk_lsp_command = { server, '--stdio' }
  vim.g.vesk_syntax_file = syntax
  dofile(snippet)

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
  vim.lsp.stop_client(client)
  check(vim.wait(20000, function() return vim.lsp.get_client_by_id(client) == nil end, 20),
        'the first client did not stop')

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
  vim.lsp.stop_client(client)
end)
if not ok then finish(1, 'FAILED: ' .. tostring(err)) end
finish(0)
