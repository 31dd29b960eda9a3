{ The independent baseline for binary form conversion: the Free Pascal runtime's own converter.
  fpc_totext IN OUT [IN OUT ...]    resource-wrapped (or bare TPF0) form -> text form
  fpc_totext --tobinary IN OUT ...  text form -> bare binary stream (a syntax check of the text) }
program fpc_totext;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes;

procedure ToText(const InName, OutName: string);
var
  Input: TMemoryStream;
  Output: TFileStream;
  Head: array[0..2] of Byte;
begin
  Input := TMemoryStream.Create;
  try
    Input.LoadFromFile(InName);
    Head[0] := 0;
    if Input.Size >= 3 then
      Input.ReadBuffer(Head, 3);
    Input.Position := 0;
    if (Head[0] = $FF) and (Head[1] = $0A) and (Head[2] = $00) then
      Input.ReadResHeader;
    Output := TFileStream.Create(OutName, fmCreate);
    try
      ObjectBinaryToText(Input, Output);
    finally
      Output.Free;
    end;
  finally
    Input.Free;
  end;
end;

procedure ToBinary(const InName, OutName: string);
var
  Input: TMemoryStream;
  Output: TFileStream;
begin
  Input := TMemoryStream.Create;
  try
    Input.LoadFromFile(InName);
    Output := TFileStream.Create(OutName, fmCreate);
    try
      ObjectTextToBinary(Input, Output);
    finally
      Output.Free;
    end;
  finally
    Input.Free;
  end;
end;

var
  First, I: Integer;
  Binary: Boolean;
begin
  Binary := (ParamCount >= 1) and (ParamStr(1) = '--tobinary');
  First := 1;
  if Binary then
    First := 2;
  if (ParamCount < First + 1) or (((ParamCount - First + 1) mod 2) <> 0) then
  begin
    WriteLn(StdErr, 'usage: fpc_totext [--tobinary] IN OUT [IN OUT ...]');
    Halt(2);
  end;
  I := First;
  while I < ParamCount do
  begin
    try
      if Binary then
        ToBinary(ParamStr(I), ParamStr(I + 1))
      else
        ToText(ParamStr(I), ParamStr(I + 1));
    except
      on E: Exception do
      begin
        WriteLn(StdErr, ParamStr(I), ': ', E.Message);
        Halt(1);
      end;
    end;
    Inc(I, 2);
  end;
end.
