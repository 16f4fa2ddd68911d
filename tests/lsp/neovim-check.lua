-- Drives vel_checker --lsp from Neovim (0.7's start_client and
-- buf_attach_client, headless) as an author's editor does: the GBK selection
-- file is opened with cp936 in 'fileencodings', and the checks are on what
-- Neovim itself makes of the server's answers: diagnostics at byte columns
-- of its UTF-8 buffer, a hover, a jump to a definition, a code action applied.
-- Environment: VEL_CHECKER (the program, or a command line of words),
-- VEL_CLIENT (the client folder), VEL_RESULTS (the file the results go to).
local results = {}
local failures = 0
local function check(ok, what, detail)
  if ok then
    table.insert(results, 'ok   ' .. what)
  else
    failures = failures + 1
    table.insert(results, 'FAIL ' .. what .. (detail and (': ' .. vim.inspect(detail)) or ''))
  end
end
local function finish()
  local f = io.open(os.getenv('VEL_RESULTS'), 'w')
  f:write(table.concat(results, '\n') .. '\n')
  f:close()
  vim.cmd(failures == 0 and 'qall!' or 'cquit! 1')
end

local ok, err = pcall(function()
  local folder = os.getenv('VEL_CLIENT')
  vim.o.fileencodings = 'ucs-bom,utf-8,cp936'
  vim.cmd('edit ' .. vim.fn.fnameescape(folder .. '/ini/AniSelection.ini'))
  local buf = vim.api.nvim_get_current_buf()
  check(vim.bo.fileencoding == 'cp936', "the file is read as cp936", vim.bo.fileencoding)

  local client = vim.lsp.start_client({
    name = 'vel_checker',
    cmd = vim.split(os.getenv('VEL_CHECKER'), ' ', { trimempty = true }),
    root_dir = folder,
  })
  check(client ~= nil, 'the server starts')
  vim.lsp.buf_attach_client(buf, client)

  -- Diagnostics: the bad offset after the CJK title, at the byte column of
  -- the UTF-8 buffer (the GBK file's column 19 is byte 20 here).
  local function find(code)
    for _, d in ipairs(vim.diagnostic.get(buf)) do
      if d.user_data and d.user_data.lsp and d.user_data.lsp.code == code then return d end
    end
  end
  vim.wait(20000, function() return find('VL309') ~= nil end, 50)
  local bad = find('VL309')
  local line = bad and vim.api.nvim_buf_get_lines(buf, bad.lnum, bad.lnum + 1, false)[1]
  check(bad and bad.lnum == 8 and bad.col == 20 and bad.end_col == 21 and line:sub(bad.col + 1, bad.col + 1) == 'x',
        'VL309 at byte column 20 of the UTF-8 line', bad)
  check(bad and bad.source == 'vel_checker' and bad.severity == vim.diagnostic.severity.ERROR,
        'its source and severity', bad)

  -- Hover on the CJK entry section.
  local function params(lnum, col)
    return { textDocument = vim.lsp.util.make_text_document_params(buf), position = { line = lnum, character = col } }
  end
  local answers = vim.lsp.buf_request_sync(buf, 'textDocument/hover', params(6, 2), 20000)
  local hover = answers and answers[client] and answers[client].result
  local text = hover and hover.contents and hover.contents.value or ''
  check(text:find('| 1 (800) | Ani1 | `升级` | 48 x 60 | 0, 0 |', 1, true) ~= nil,
        'hover: what the manager gives in each mode, the CJK title as Neovim shows it', text)

  -- Definition: the repeated Ani0 (line 13) jumps to the one that counts (line 12).
  vim.api.nvim_win_set_cursor(0, { 13, 1 })
  vim.lsp.buf.definition()
  vim.wait(20000, function() return vim.api.nvim_win_get_cursor(0)[1] == 12 end, 50)
  check(vim.api.nvim_win_get_cursor(0)[1] == 12, 'definition jumps to the line that counts',
        vim.api.nvim_win_get_cursor(0))

  -- Code action: suppress VL309 on its line, applied by Neovim.
  local range = { start = { line = 8, character = 0 }, ['end'] = { line = 8, character = 0 } }
  answers = vim.lsp.buf_request_sync(buf, 'textDocument/codeAction', {
    textDocument = vim.lsp.util.make_text_document_params(buf), range = range,
    context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf, 8) } }, 20000)
  local action
  for _, a in ipairs(answers and answers[client] and answers[client].result or {}) do
    if a.title == 'suppress VL309 on this line' then action = a end
  end
  check(action ~= nil, 'the suppress action is offered', answers)
  if action then
    vim.lsp.util.apply_workspace_edit(action.edit, 'utf-16')
    local lines = vim.api.nvim_buf_get_lines(buf, 8, 10, false)
    check(lines[1] == '; vl-disable-next-line VL309' and lines[2]:find('^Ani1=升级') ~= nil,
          'the buffer holds the suppression above the line', lines)
    vim.wait(20000, function() return find('VL309') == nil end, 50)
    check(find('VL309') == nil and find('VL304') ~= nil, 'the finding is gone, the others stay',
          vim.diagnostic.get(buf))
  end
  vim.lsp.stop_client(client)
end)
check(ok, 'no Lua error', err)
finish()
