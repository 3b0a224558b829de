unit MainUnit;

interface

procedure RunMain;

implementation

uses
  SysUtils, gnugettext;

{$I Strings.inc}

resourcestring
  SFileMenu = 'File';
  SQuitQuestion = 'Do you really want to quit?' + #13#10 +
                  'Unsaved changes are lost.';
  SCopyright = 'Copyright '#169' the sample authors';
  STabbed = 'Name'#9'Value';

const
  AppTitle = 'Sample Viewer';
  Version = 3;

{gnugettext: scan-all text-domain='units'}
const
  UnitColors: array[0..1] of string = ('red', 'green');
  SRed = 'Red';
  SGreen = 'Green';
{gnugettext: reset}

procedure ShowCount(Count: Integer);
begin
  // Plural forms: one text for one file, another for several
  WriteLn(Format(ngettext('%d file was copied', '%d files were copied', Count), [Count]));
  WriteLn(Format(dngettext('dialogs', 'One dialog is open', '%d dialogs are open', Count), [Count]));
end;

procedure RunMain;
var
  my_value: Integer;
begin
  my_value := 42;
  WriteLn(_(AppTitle + ' ' + 'started'));
  WriteLn(_('Ready') + ' - ' + _('Waiting for input'));
  WriteLn(dgettext('dialogs', 'Abort'));
  WriteLn(dgettext('dialogs', 'Retry'));
  (* A string in a comment is not extracted: _('Not me') *)
  { nor in braces: _('Nor me') }
  WriteLn(_('Line one' + sLineBreak +
            'Line two'));
  WriteLn(_('42'));
  WriteLn(_('It''s done'));
  ShowCount(my_value);
end;

end.
